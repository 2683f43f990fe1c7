/*
 * Builds the heading bar as a tree of child objects and stores its buttons, labels, containers,
 * level fill and badge in the handles of the HeadingUI component, which reads those handles at run
 * time rather than looking parts up by name. AddHeadingToScreen registers an extension for a
 * scene; when it runs, it passes the scene's root to BuildHeadingUI, which lays out the bar
 * through BuildLevel and BuildCounter. No click actions are bound here: HeadingUI::Start sets
 * them, replacing whatever a layout put there.
 */
#include "shell/heading/heading_builder.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "shell/heading/heading_ui.h"
#include "shell/heading/layout_parts.h"

namespace shell {

namespace {

using engine::GameObject;
using namespace layout;

// Depth bands inside the bar's panel.
enum Depth { kBackground = 0, kFrame = 1, kArt = 2, kFill = 3, kText = 4, kBadge = 5 };

// The bar's centre sits this far above the screen's centre (the edge is at 360).
constexpr float kTop = 315;

void BuildLevel(GameObject& bar, HeadingUI& heading) {
  // The counter block the fly-out lifts; the container inside it is the fly-out's target.
  auto& block = Child(bar, "Level", {-370, 0, 0});
  auto& container = Child(block, "LevelContainer");
  heading.levelContainer = container;
  // The icon, number and bar hang under the button, so they move with it. The number shares the
  // icon's position and needs the higher depth to be readable over it, just as the fill must lie
  // above the bar's back.
  auto& button = AddButton(container, "KingdomLevelButton", "heading_level_frame", 240, 64, {}, kFrame);
  heading.btnKingdomLevel = button;
  AddSprite(button.gameObject(), "LevelIcon", "icone_exp", 56, 56, {-92, 0, 0}, kText);
  heading.levelLabel = AddLabel(button.gameObject(), "LevelLabel", 26, 56, {-92, 0, 0}, kBadge);
  AddSprite(button.gameObject(), "LevelBarBack", "bar_background", 150, 22, {30, 0, 0}, kArt);
  heading.levelBarSprite = AddBar(button.gameObject(), "LevelBar", "bar_fill", 150, 22, {30, 0, 0}, kFill);
}

// Writes the inner object and the label into the caller's handles. One name yields three objects:
// "Gold" makes "Gold", "GoldContainer" and "GoldLabel". With x = 130 the 200-wide frame spans 30
// to 230 and the icon centres at 50.
void BuildCounter(GameObject& bar, const std::string& name, const std::string& icon, float x,
                  engine::Handle<GameObject>& container, engine::Handle<ui::Label>& label) {
  auto& block = Child(bar, name, {x, 0, 0});
  auto& inner = Child(block, name + "Container");
  container = inner;
  AddSprite(inner, "Frame", "heading_counter", 200, 56, {}, kFrame);
  AddSprite(inner, "Icon", icon, 52, 52, {-80, 0, 0}, kArt);
  label = AddLabel(inner, name + "Label", 28, 130, {15, 0, 0}, kText);
}

}  // namespace

GameObject& BuildHeadingUI(GameObject& parent) {
  // At 315 the 90-high background spans 270 to 360, so its top meets the screen edge.
  auto& bar = Child(parent, "Heading", {0, kTop, 0});
  bar.AddComponent<ui::Panel>().depth = kHeadingPanelDepth;
  auto& heading = bar.AddComponent<HeadingUI>();
  // Wide enough for any screen shape at 720 interface pixels high.
  AddSprite(bar, "Background", "heading_bar", 2560, 90, {}, kBackground);

  auto& back = AddButton(bar, "BackButton", "btn_back", 90, 70, {-580, 0, 0}, kFrame);
  heading.btnBack = back;
  AddLabel(back.gameObject(), "Label", 20, 84, {}, kText, "Back");
  BuildLevel(bar, heading);
  auto& profile = AddButton(bar, "ProfileButton", "btn_profile", 90, 70, {-160, 0, 0}, kFrame);
  heading.btnProfile = profile;
  AddLabel(profile.gameObject(), "Label", 20, 84, {}, kText, "Profile");
  BuildCounter(bar, "Gold", "Moeda", 130, heading.goldContainer, heading.gold);
  BuildCounter(bar, "Diamond", "Diamante", 350, heading.diamondContainer, heading.diamond);

  auto& store = AddButton(bar, "StoreButton", "btn_store", 110, 70, {560, 0, 0}, kFrame);
  heading.btnStore = store;
  AddLabel(store.gameObject(), "Label", 22, 100, {}, kText, "Shop");
  auto& badge = AddSprite(store.gameObject(), "StoreAlertIcon", "heading_alert", 30, 30, {45, 28, 0}, kBadge);
  // The badge starts hidden; HeadingUI shows it once the store is prepared and the saved promo
  // alert is still due.
  badge.gameObject().SetActive(false);
  heading.storeAlertIcon = badge.gameObject();
  return bar;
}

void AddHeadingToScreen(const std::string& scene) {
  engine::SceneManager::AddSceneExtension(scene, [](engine::Scene& loaded) {
    GameObject* root = loaded.Exposed("Root");
    if (!root) {
      engine::Log::Error("Heading: the scene " + loaded.name() + " exposes no \"Root\" to put the bar under");
      return;
    }
    // The returned bar is dropped here, so a screen that needs its own back action must reach the
    // component by another way.
    BuildHeadingUI(*root);
  });
}

}  // namespace shell
