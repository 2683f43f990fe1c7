/*
 * Builds the level popup, its row and the level-up popup in code and registers each builder under
 * a resource path. Both popups begin with Frame for the panel and backdrop, then add their
 * component and store the widgets it drives in its handles. The row is a separate template that
 * the level popup holds by reference; KingdomLevelHandler copies it under the grid when the popup
 * is first shown.
 */
#include "shell/level/level_templates.h"

#include <string>

#include "foundation/popups/popup_templates.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"
#include "shell/heading/layout_parts.h"
#include "shell/level/kingdom_level_handler.h"
#include "shell/level/kingdom_level_item.h"
#include "shell/level/level_up_feedback.h"

namespace shell {

namespace {

using engine::GameObject;
using namespace layout;

// Depth bands inside a popup's panel.
enum Depth { kBackdrop = 0, kBox = 1, kArt = 2, kText = 3, kButton = 4, kButtonText = 5 };

// The popups' shared frame: a panel above the screens and a backdrop that swallows the touches
// meant for what lies behind.
void Frame(GameObject& root) {
  // The backdrop is twice the 1280 x 720 layout in both directions, so it still covers wider or
  // taller screens. Its collider is what catches the touches; the sprite alone would only darken
  // the view.
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
}

// One bonus column of a row: the currency's icon and its label.
ui::Label& Bonus(GameObject& parent, const std::string& name, const std::string& icon, float x, int depth) {
  // The label is centred 55 to the right of the icon and one depth above it. For x = -40 the icon
  // sits at -40 and the 80-wide label spans -25 to 55.
  AddSprite(parent, name + "Icon", icon, 40, 40, {x, 0, 0}, depth);
  return AddLabel(parent, name + "Label", 24, 80, {x + 55, 0, 0}, depth + 1);
}

void BuildRow(GameObject& root) {
  auto& item = root.AddComponent<KingdomLevelItem>();
  // Row depths start again at 0 because the rows end up under the list's own clipping panel, not
  // directly in the popup's panel.
  auto& back = AddSprite(root, "RowBack", "level_row", 680, 80, {}, 0);
  // Dragging a row drags the list it sits in.
  back.gameObject().AddComponent<ui::BoxCollider>();
  // Dragging needs the collider added just before it, since touches reach a widget through its
  // collider.
  back.gameObject().AddComponent<ui::DragScrollView>();
  AddSprite(root, "ExpIcon", "icone_exp", 56, 56, {-290, 0, 0}, 1);
  item.expLabel = AddLabel(root, "ExpLabel", 24, 56, {-290, 0, 0}, 2);
  AddSprite(root, "LevelBarBack", "bar_background", 150, 20, {-170, 0, 0}, 1);
  item.levelBarSprite = AddBar(root, "LevelBar", "bar_fill", 150, 20, {-170, 0, 0}, 2);
  item.goldLabel = Bonus(root, "Gold", "Moeda", -40, 1);
  item.diamondLabel = Bonus(root, "Diamond", "Diamante", 90, 1);
  item.heroExpLabel = Bonus(root, "HeroExp", "icon_exp", 220, 1);
}

void BuildKingdomLevel(GameObject& root) {
  Frame(root);
  auto& handler = root.AddComponent<KingdomLevelHandler>();
  // The row template is loaded by path, so it has to be registered by the time this builder runs.
  handler.kingdomLevelItem = engine::AssetRef<GameObject>(engine::Resources::Load(kKingdomLevelItemTemplate));
  AddSprite(root, "Box", "level_popup_box", 760, 640, {}, kBox);
  AddLabel(root, "Title", 36, 500, {0, 280, 0}, kText, "KingdomLevel");
  AddSprite(root, "LevelIcon", "icone_exp", 64, 64, {-320, 280, 0}, kArt);
  handler.levelLabel = AddLabel(root, "LevelLabel", 28, 64, {-320, 280, 0}, kText);
  auto& close = AddButton(root, "CloseButton", "button_close", 64, 64, {350, 290, 0}, kButton);
  // The action is bound by name, so the string must match the one
  // KingdomLevelHandler::DeclareMethods adds; the same holds for "CloseFeedback" on the level-up
  // popup.
  ui::EventDelegate::Add(close.onClick, ui::EventDelegate(&handler, "OnClickClose"));

  // The list: a clipping panel the scroll view moves, over the box.
  auto& view = Child(root, "ScrollView", {0, -30, 0});
  auto& clip = view.AddComponent<ui::Panel>();
  // One depth above the popup's own panel, so the rows draw over the box whatever their widget
  // depths are.
  clip.depth = popup_templates::kPanelDepth + 1;
  clip.clipping = ui::Panel::Clipping::SoftClip;
  clip.SetRect(0, 0, 700, 500);
  auto& scroll = view.AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Vertical;
  handler.scrollView = scroll;
  // A 90-high cell centred at 205 reaches up to 250, the top edge of the 500-high clip area, so
  // the first row starts flush with it.
  auto& list = Child(view, "Grid", {0, 205, 0});
  auto& grid = list.AddComponent<ui::Grid>();
  grid.arrangement = ui::Grid::Arrangement::Vertical;
  grid.cellWidth = 700;
  grid.cellHeight = 90;
  // Has to sit on the grid's own object: SetupItems looks it up there, and without it the list
  // would open uncentred.
  list.AddComponent<ui::CenterOnChild>();
  handler.grid = grid;
}

void BuildLevelUp(GameObject& root) {
  Frame(root);
  auto& feedback = root.AddComponent<LevelUpFeedback>();
  // The box and its contents hang under this child while the backdrop stays on the root, so the
  // component can handle the window apart from the backdrop.
  auto& panel = Child(root, "LevelUpPopup");
  feedback.levelUpPopup = panel;
  AddSprite(panel, "Box", "levelup_box", 560, 440, {}, kBox);
  AddSprite(panel, "Burst", "levelup_burst", 170, 170, {0, 90, 0}, kArt);
  AddLabel(panel, "Title", 40, 480, {0, 190, 0}, kText, "LevelUp");
  AddSprite(panel, "LevelIcon", "icone_exp", 110, 110, {0, 90, 0}, kText);
  // Shares the icon's position, so it takes the next band up, kButton, to draw over the icon at
  // kText.
  feedback.levelLabel = AddLabel(panel, "LevelLabel", 44, 110, {0, 90, 0}, kButton);
  AddLabel(panel, "BonusTitle", 26, 480, {0, 10, 0}, kText, "KingdomBonus");
  auto& bonuses = Child(panel, "Bonuses", {0, -50, 0});
  // The columns stand 140 apart, at -200, -60 and 80; each label lands in the kButton band, one
  // above its icon.
  feedback.goldLabel = Bonus(bonuses, "Gold", "Moeda", -200, kText);
  feedback.diamondLabel = Bonus(bonuses, "Diamond", "Diamante", -60, kText);
  feedback.heroExpLabel = Bonus(bonuses, "HeroExp", "icon_exp", 80, kText);
  auto& ok = AddButton(panel, "OkButton", "button_green", 220, 80, {0, -150, 0}, kButton);
  AddLabel(ok.gameObject(), "Label", 28, 200, {}, kButtonText, "Ok");
  ui::EventDelegate::Add(ok.onClick, ui::EventDelegate(&feedback, "CloseFeedback"));
}

}  // namespace

void RegisterLevelTemplates() {
  // The row first: the level popup's template holds it.
  engine::Resources::Register(kKingdomLevelItemTemplate, BuildRow);
  // These paths come from the popup service's constants, which is how it finds the templates; a
  // different string here would leave the popup missing.
  engine::Resources::Register(std::string(popup_templates::kKingdomLevel), BuildKingdomLevel);
  engine::Resources::Register(std::string(popup_templates::kLevelUpFeedback), BuildLevelUp);
}

}  // namespace shell
