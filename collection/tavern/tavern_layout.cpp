/*
 * Builds the tavern screen in code and registers its builder and card templates by name.
 * BuildTavern creates the root, then an inactive Tavern object with the manager, model, view and
 * controller, and then the visible groups. The Build helpers create their objects and store
 * handles to them in the public fields of the controller and the view, which is how those parts
 * reach the screen later. Activating the Tavern object has to come after all of that, since the
 * view subscribes to the finished surfaces at that moment.
 */
#include "collection/tavern/tavern_layout.h"

#include <string>

#include "battle/widgets/card_templates.h"
#include "collection/hero_info/hero_description_handler.h"
#include "collection/hero_info/hero_info_panel.h"
#include "collection/tavern/drag_drop_hero_card.h"
#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/faction_card.h"
#include "collection/tavern/faction_description_handler.h"
#include "collection/tavern/faction_plate.h"
#include "collection/tavern/faction_table.h"
#include "collection/tavern/tavern_controller.h"
#include "collection/tavern/tavern_manager.h"
#include "collection/tavern/tavern_model.h"
#include "collection/tavern/tavern_view.h"
#include "foundation/services/audio/sound_clips.h"
#include "platform/engine/engine.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/ui.h"
#include "shell/heading/layout_parts.h"
#include "startup/connection_watcher.h"
#include "startup/scene_loader.h"

namespace tavern {

namespace {

using engine::GameObject;
using engine::Vector3;
namespace layout = shell::layout;

// Height given to the screen root. The groups are placed around its centre: plates at 240,
// surfaces at 95, tabs at -45 and the grid at -220.
constexpr int kHeight = 720;
// Side of the square background and of the popup's overlay. It is far larger than kHeight so that
// wide screens are covered too: 2560 by 720 is about 3.6 to 1.
constexpr int kCover = 2560;
// Panel depths: each group draws, and takes the pointer, above the ones before it. The heading
// bar sits at 10; the hero information panel and the faction description above it.
enum PanelDepth { kSurfacesPanel = 2, kGridPanel = 3, kDragPanel = 30, kFactionPanel = 50 };
// The tabs share this number so that turning one on turns the others off; another toggle given the
// same number would join them.
constexpr int kTabsGroup = 41;  // the tabs' radio group
// Size of the grid's clip window. TavernView::ResizeItems falls back to the same 300 when it finds
// no panel to measure, so change both together.
constexpr float kGridHeight = 300, kGridWidth = 1240;

// Centres a row of six on x = 0. With a step of 175, place 0 lands at -437.5, place 2 at -87.5 and
// place 5 at 437.5; a row of another length would sit off centre.
float PlaceX(int i, float step) { return (static_cast<float>(i) - 2.5f) * step; }

// The template holds only what the hero cards have in common. TavernView::CreateCard sets the
// hero, the callbacks and the name on each copy and hangs the visible tile under it.
void BuildCardTemplate(GameObject& root) {
  auto& widget = root.AddComponent<ui::Widget>();
  widget.SetDimensions(150, 210);
  root.AddComponent<ui::BoxCollider>();
  auto& card = root.AddComponent<DragDropHeroCard>();
  // Upward drags take the card to the team; sideways ones scroll the grid.
  card.restriction = ui::DragDropItem::Restriction::Vertical;
  card.clickSound = sound_clips::Click();
  root.AddComponent<ui::DragScrollView>();
}

// The yellow sprites are only a starting look: CreateFactionsCard calls SetVisuals with the
// faction's number on each copy. Flag and icon share one position, so the icon needs the higher
// depth to stay visible.
void BuildFactionCardTemplate(GameObject& root) {
  auto& bg = root.AddComponent<ui::Sprite>();
  bg.SetDimensions(150, 210);
  bg.SetSpriteName("Amarelo");
  root.AddComponent<ui::BoxCollider>();
  auto& card = root.AddComponent<FactionCard>();
  card.factionBG = bg;
  card.clickSound = sound_clips::Click();
  card.flag = layout::AddSprite(root, "Flag", "faction_yellow", 90, 90, {0, 30, 0}, 1);
  card.icon = layout::AddSprite(root, "Icon", "icon_yellow", 50, 50, {0, 30, 0}, 2);
  card.labelFaction = layout::AddLabel(root, "FactionName", 22, 140, {0, -60, 0}, 2);
  // Passes a drag that begins on this card to the scroll view, so the row can be scrolled from
  // here as well.
  root.AddComponent<ui::DragScrollView>();
}

// Gives a group its own panel, whose depth ranks the whole group against the others. The depths of
// the sprites inside only order them within that panel.
ui::Panel& AddPanel(GameObject& parent, const std::string& name, int depth) {
  auto& go = ui::Tools::AddChild(parent, name);
  auto& panel = go.AddComponent<ui::Panel>();
  panel.depth = depth;
  return panel;
}

// Index i runs from left to right and is the same in controller.surfaces, view.surfaceHighlights
// and view.surfaceInfoButtons. The model sends the team in the order of controller.surfaces, so
// changing the order here changes the saved positions.
void BuildSurfaces(GameObject& root, TavernController& controller, TavernView& view) {
  auto& panel = AddPanel(root, "SurfacesPanel", kSurfacesPanel);
  controller.surfacesPanel.emplace_back(panel);
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    auto& art = layout::AddSprite(panel.gameObject(), "Surface" + n, "slot_tile", 150, 190, {PlaceX(i, 175), 95, 0}, 1);
    GameObject& s = art.gameObject();
    s.tag = "Surface";
    s.AddComponent<ui::BoxCollider>();
    auto& surface = s.AddComponent<DragDropHeroSurface>();
    // The highlight is the surface's first child: the controller finds it there.
    auto& highlight = layout::AddSprite(s, "Highlight" + n, "white", 160, 200, {}, 2);
    highlight.SetColor({1.f, 0.9f, 0.4f, 0.35f});
    // Highlight, hero picture and info button all start hidden, so an empty place shows just its
    // tile.
    highlight.gameObject().SetActive(false);
    view.surfaceHighlights.emplace_back(highlight.gameObject());
    auto& picture = layout::AddSprite(s, "HeroVisual" + n, "hero", 130, 170, {}, 3);
    picture.gameObject().SetActive(false);
    surface.heroVisual = picture.gameObject();
    auto& info = layout::AddButton(s, "InfoButton" + n, "btn_info", 44, 44, {60, 80, 0}, 5);
    layout::AddLabel(info.gameObject(), "InfoLabel", 20, 40, {}, 6).SetText("i");
    info.gameObject().SetActive(false);
    surface.btnInfo = info;
    view.surfaceInfoButtons.emplace_back(info.gameObject());
    controller.surfaces[static_cast<std::size_t>(i)] = surface;
  }
}

// Places three plates at x = -150, 0 and 150. All start inactive, and plate 0, the one the
// controller treats as selected, is the leftmost.
void BuildPlates(GameObject& root, TavernController& controller) {
  auto& plates = ui::Tools::AddChild(root, "FactionPlates");
  plates.transform().localPosition = {0, 240, 0};
  for (int i = 0; i < 3; ++i) {
    auto& button = layout::AddButton(plates, "FactionPlate" + std::to_string(i), "placa1", 130, 56,
                                     {static_cast<float>(i - 1) * 150.f, 0, 0}, 1);
    GameObject& go = button.gameObject();
    auto& plate = go.AddComponent<FactionPlate>();
    // This is the button's own sprite on the same object, while the background and the icon are
    // children drawn over it.
    plate.plateSprite = go.GetComponent<ui::Sprite>();
    plate.bgSprite = layout::AddSprite(go, "PlateBackground", "white", 110, 40, {}, 2);
    plate.iconSprite = layout::AddSprite(go, "PlateIcon", "icon_neutral", 40, 40, {}, 3);
    go.SetActive(false);
    controller.factionPlates.emplace_back(plate);
  }
}

// Each tab is stored at its faction's index, so controller.tabs can be indexed by Faction value.
// The tabs end at y = -70 (-45 less half of 50), exactly where the grid's window begins (-220 plus
// half of 300).
void BuildTabs(GameObject& root, TavernController& controller) {
  auto& tabs = ui::Tools::AddChild(root, "Tabs");
  tabs.transform().localPosition = {0, -45, 0};
  for (int i = 0; i < kFactionCount; ++i) {
    const Faction faction = FactionAt(i);
    auto& button = layout::AddButton(tabs, "Tab" + std::to_string(i), "btn_tab", 150, 50, {PlaceX(i, 165), 0, 0}, 1);
    GameObject& go = button.gameObject();
    // Lies above the button's sprite and below the icon and label. As the toggle's active sprite
    // it shows the faction's colour on the selected tab alone.
    auto& on = layout::AddSprite(go, "TabOn", "white", 150, 50, {}, 2);
    on.SetColor(LookOf(faction).colour);
    layout::AddSprite(go, "TabIcon", IconSprite(faction), 36, 36, {-50, 0, 0}, 3);
    layout::AddLabel(go, "TabLabel", 18, 100, {15, 0, 0}, 3, std::string(ToString(LookOf(faction).name)));
    auto& toggle = go.AddComponent<ui::Toggle>();
    toggle.group = kTabsGroup;
    toggle.activeSprite = on;
    controller.tabs[static_cast<std::size_t>(i)] = toggle;
  }
}

// The panel clips, the scroll view moves the content and the grid lays out its children. The cell
// width is left unset here because TavernView::ResizeItems derives it from the panel's height.
void BuildGrid(GameObject& root, TavernView& view) {
  auto& panel = AddPanel(root, "HeroScrollView", kGridPanel);
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, kGridWidth, kGridHeight);
  panel.transform().localPosition = {0, -220, 0};
  auto& scroll = panel.gameObject().AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Horizontal;
  // The grid's window takes drops too: a team hero let go over it goes back to the grid.
  auto& back = layout::AddSprite(panel.gameObject(), "HeroGridBackground", "panel_grid", static_cast<int>(kGridWidth),
                                 static_cast<int>(kGridHeight), {}, 0);
  back.gameObject().AddComponent<ui::BoxCollider>();
  back.gameObject().AddComponent<ui::DragScrollView>();
  auto& grid = ui::Tools::AddChild(panel.gameObject(), "HeroGrid");
  // The window's left edge is at -620, so the grid starts at -530. A card 150 wide centred there
  // begins at -605, still inside the clip window.
  grid.transform().localPosition = {-kGridWidth / 2 + 90, 0, 0};
  auto& g = grid.AddComponent<ui::Grid>();
  // The object names decide the order: faction cards "0" to "5" come first, then owned heroes with
  // "a_Hero", then the others with "b_Hero". Renaming a card moves it at the next Reposition.
  g.sorting = ui::Sorting::Alphabetic;
  g.arrangement = ui::Grid::Arrangement::Horizontal;
  g.pivot = ui::Pivot::Left;
  g.cellHeight = kGridHeight;
  view.sView = scroll;
  view.svGrid = g;
}

// Builds the popup closed, with a dark overlay behind the box; both the close button and the
// overlay dismiss it.
FactionDescriptionHandler& BuildFactionDescription(GameObject& root) {
  auto& panel = AddPanel(root, "FactionDescription", kFactionPanel);
  GameObject& p = panel.gameObject();
  auto& handler = p.AddComponent<FactionDescriptionHandler>();
  auto& overlay = layout::AddButton(p, "FactionOverlay", "white", kCover, kCover, {}, 0);
  overlay.GetComponent<ui::Sprite>()->SetColor({0.f, 0.f, 0.f, 0.6f});
  auto& box = layout::AddSprite(p, "FactionBox", "popup_back", 640, 380, {}, 1);
  // Catches taps on the box itself, which would otherwise fall through to the overlay and close
  // the popup while it is being read.
  box.gameObject().AddComponent<ui::BoxCollider>();
  handler.flags.emplace_back(layout::AddSprite(box.gameObject(), "FactionFlag", "faction_yellow", 110, 110, {-220, 90, 0}, 2));
  handler.icons.emplace_back(layout::AddSprite(box.gameObject(), "FactionIcon", "icon_yellow", 60, 60, {-220, 90, 0}, 3));
  handler.title = layout::AddLabel(box.gameObject(), "FactionTitle", 32, 380, {60, 120, 0}, 2);
  handler.body = layout::AddLabel(box.gameObject(), "FactionBody", 22, 560, {0, -40, 0}, 2);
  auto& close = layout::AddButton(box.gameObject(), "FactionCloseButton", "button_close", 50, 50, {300, 170, 0}, 4);
  // The click handlers hold a handle instead of a reference, so a click after the handler is gone
  // does nothing.
  auto h = engine::Handle<FactionDescriptionHandler>(&handler);
  for (ui::Button* b : {&close, &overlay})
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([h] {
                             if (auto* d = h.Get()) d->Close();
                           }));
  p.SetActive(false);
  return handler;
}

}  // namespace

void BuildTavern() {
  auto& root = ui::CreateScreenRoot(kHeight);
  engine::SceneManager::GetActiveScene().Expose("Root", root);

  // The screen's parts are set before they first run: the view subscribes as it is enabled.
  auto& screen = GameObject::Create("Tavern");
  screen.SetActive(false);
  auto& manager = screen.AddComponent<TavernManager>();
  auto& model = screen.AddComponent<TavernModel>();
  auto& view = screen.AddComponent<TavernView>();
  auto& controller = screen.AddComponent<TavernController>();
  manager._model = model;
  manager._view = view;
  manager._controller = controller;

  auto& background = layout::AddSprite(root, "TavernBackground", "bg_tavern", kCover, kCover, {}, 0);
  background.gameObject().AddComponent<ui::BoxCollider>();
  view.ornamentsSprites.emplace_back(layout::AddSprite(root, "OrnamentLeft", "ornament_yellow", 90, 200, {-590, 95, 0}, 1));
  view.ornamentsSprites.emplace_back(layout::AddSprite(root, "OrnamentRight", "ornament_yellow", 90, 200, {590, 95, 0}, 1));

  BuildPlates(root, controller);
  BuildSurfaces(root, controller, view);
  BuildTabs(root, controller);
  BuildGrid(root, view);

  // A dragged item moves under this root. Its depth of 30 keeps it above the surfaces and the
  // grid, and it is no longer cut off by the grid's clipping.
  auto& drag = AddPanel(root, "DragPanel", kDragPanel);
  drag.gameObject().AddComponent<ui::DragDropRoot>();
  auto& feedback = layout::AddSprite(drag.gameObject(), "HeroFeedback", "hero", 130, 170, {}, 1);
  feedback.gameObject().SetActive(false);
  view.heroFeedback = feedback.gameObject();

  // Without the template the model's heroDescription and the view's panelInfo and heroContainer
  // stay null. The view tests each of them before use, so the rest of the screen still works.
  if (GameObject* original = engine::Resources::Load(std::string(hero_info::kPanelTemplate))) {
    GameObject& panel = ui::Tools::AddChild(root, *original);
    panel.SetName("HeroDescriptionPanel");
    panel.SetActive(false);
    model.heroDescription = panel.GetComponent<HeroDescriptionHandler>();
    view.panelInfo = panel;
    // The path must match the child names inside the template. If it finds nothing, the view
    // cannot create the large hero card and opens the panel without one.
    if (engine::Transform* container = panel.transform().Find("HeroInfoBox/HeroContainer"))
      view.heroContainer = container->gameObject();
  }
  view.factionDescription = BuildFactionDescription(root);

  // These are the originals the view copies from, not objects in the scene. If a card template is
  // absent, CreateCard or CreateFactionsCard logs an error and adds nothing.
  view.dragDropCard = engine::AssetRef<GameObject>(engine::Resources::Load(kCardTemplate));
  view.heroCard = engine::AssetRef<GameObject>(engine::Resources::Load(battle::kHeroCardTileTemplate));
  view.factionCardTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kFactionCardTemplate));

  // Runs the view's OnEnable, which walks controller.surfaces and reads model.heroDescription
  // once. A surface stored after this line would get no subscription.
  screen.SetActive(true);
  GameObject::Create("ConnectionWatcher").AddComponent<ConnectionWatcher>();
}

// Registers the templates under the same names BuildTavern loads them by, so this has to run
// before the scene is built.
void RegisterTavern() {
  engine::Resources::Register(kCardTemplate, BuildCardTemplate);
  engine::Resources::Register(kFactionCardTemplate, BuildFactionCardTemplate);
  hero_info::RegisterHeroInfoPanelTemplate();
  engine::SceneManager::RegisterScene(SceneLoader::sceneTavern, [](engine::Scene&) { BuildTavern(); });
}

}  // namespace tavern
