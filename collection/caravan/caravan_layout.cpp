/*
 * Builds the caravan scene in code and registers it with the templates it copies. RegisterCaravan
 * puts the chest, the four particle effects and the hero panel under their names; BuildCaravan,
 * run when the scene loads, fetches them by those names, so registration has to come first. The
 * builder creates the widgets and hands those the screen drives to the view or the controller as
 * handles. The object carrying the logic stays inactive until this wiring is done.
 */
#include "collection/caravan/caravan_layout.h"

#include <string>

#include "battle/widgets/card_templates.h"
#include "collection/caravan/caravan_controller.h"
#include "collection/caravan/caravan_manager.h"
#include "collection/caravan/caravan_model.h"
#include "collection/caravan/caravan_view.h"
#include "collection/hero_info/hero_description_handler.h"
#include "collection/hero_info/hero_info_panel.h"
#include "foundation/services/audio/sound_clips.h"
#include "foundation/ui_utils/sv_resize_items.h"
#include "platform/engine/animation.h"
#include "platform/engine/engine.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/ui.h"
#include "shell/heading/layout_parts.h"
#include "startup/connection_watcher.h"
#include "startup/scene_loader.h"

namespace caravan {

namespace {

using engine::GameObject;
namespace layout = shell::layout;

constexpr int kHeight = 720;
// Side of the square used for the background and the tap blocker, far larger than the 720 high
// layout so that wide windows are covered too.
constexpr int kCover = 2560;
// Panel depths: the slots above the screen, the coins and the blocker above the heading bar (10),
// the hero information panel above them all (hero_info::kPanelDepth).
enum PanelDepth { kSlotsPanel = 3, kCoinsPanel = 40, kBlockPanel = 45 };
constexpr int kSlotsWidth = 900, kSlotsHeight = 330;

ui::Panel& AddPanel(GameObject& parent, const std::string& name, int depth) {
  auto& go = ui::Tools::AddChild(parent, name);
  auto& panel = go.AddComponent<ui::Panel>();
  panel.depth = depth;
  return panel;
}

// The sprite sits on the template's root, so the view's search from the slot's first child meets
// it before anything below.
void BuildChestTemplate(GameObject& root) {
  // The chest's own sprite is its first: the opened chest's sprite replaces it.
  auto& sprite = root.AddComponent<ui::Sprite>();
  sprite.SetDimensions(200, 260);
  sprite.SetSpriteName("baus1");
  sprite.depth = 2;
  layout::AddLabel(root, "ChestLabel", 24, 180, {0, -100, 0}, 3, "Chest");
}

void BuildHireParticle(GameObject& root) {
  root.AddComponent<ui::Widget>().SetDimensions(10, 10);
  layout::AddSprite(root, "Sparkle", "fx_sparkle", 160, 160, {}, 6);
  auto& particles = root.AddComponent<engine::ParticleSystem>();
  // The copy starts by itself when the view instantiates it, and the view destroys it after the
  // same 2 seconds.
  particles.playOnAwake = true;
  particles.duration = 2.f;
}

void BuildSlots(GameObject& root, CaravanView& view) {
  auto& panel = AddPanel(root, "SlotsScrollView", kSlotsPanel);
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, kSlotsWidth, kSlotsHeight);
  panel.transform().localPosition = {0, -130, 0};
  auto& scroll = panel.gameObject().AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Horizontal;
  view.sView = scroll;
  auto& grid = ui::Tools::AddChild(panel.gameObject(), "SlotsGrid");
  auto& g = grid.AddComponent<ui::Grid>();
  // Sorting by name keeps Slot0, Slot1, Slot2 in order even after a slot has been moved to the
  // hire panel and put back as the grid's last child.
  g.sorting = ui::Sorting::Alphabetic;
  g.arrangement = ui::Grid::Arrangement::Horizontal;
  g.pivot = ui::Pivot::Center;
  g.cellWidth = 280;
  g.cellHeight = kSlotsHeight;
  view.grid = g;
  auto& resize = panel.gameObject().AddComponent<SVResizeItems>();
  resize.constrain = SVResizeItems::Constrain::Height;
  resize.rows = 1;
  // About the slots' own shape: 250 / 320 is 0.78.
  resize.aspect = 0.78f;
  view.resizeItems = resize;
  for (int i = 0; i < 3; ++i) {
    // The button's own sprite uses the one name ChangeSlotColors skips, so a sold slot greys its
    // card but not its frame.
    auto& slot = layout::AddButton(grid, "Slot" + std::to_string(i), CaravanView::kKeptColour, 250, 320, {}, 1);
    view.heroesSlot[static_cast<std::size_t>(i)] = slot;
  }
}

void BuildCoins(GameObject& root, CaravanView& view) {
  auto& panel = AddPanel(root, "CoinsPanel", kCoinsPanel);
  for (int k = 0; k < 10; ++k) {
    auto& coin = layout::AddSprite(panel.gameObject(), "Coin" + std::to_string(k), "coin", 36, 36, {}, 1);
    // Hidden until CoinsAnim places the coins on the opened chest; it hides them again at the end.
    coin.gameObject().SetActive(false);
    view.coins.emplace_back(coin.gameObject());
  }
  // Where the heading bar shows the gold.
  view.coinIcon = layout::AddSprite(panel.gameObject(), "CoinIcon", "Moeda", 30, 30, {-300, 320, 0}, 1).gameObject();
  auto& block = AddPanel(root, "BlockHelper", kBlockPanel);
  auto& blocker = layout::AddSprite(block.gameObject(), "BlockHelperArea", "white", kCover, kCover, {}, 0);
  // Alpha 0 keeps the screen visible while the collider takes the taps.
  blocker.SetColor({0, 0, 0, 0});
  blocker.gameObject().AddComponent<ui::BoxCollider>();
  block.gameObject().SetActive(false);
  view.blockHelper = block.gameObject();
}

// Copies the shared hero panel and looks up its parts by path, so renaming a child in that
// template leaves the matching handle empty. Without the template the method returns early; the
// view then has no hire panel and skips those steps, as it tests each handle before use.
void BuildHirePanel(GameObject& root, CaravanView& view) {
  GameObject* original = engine::Resources::Load(std::string(hero_info::kPanelTemplate));
  if (!original) return;
  GameObject& panel = ui::Tools::AddChild(root, *original);
  panel.SetName("HeroDescriptionPanel");
  auto* handler = panel.GetComponent<HeroDescriptionHandler>();
  // The hire box is the panel's hire button: shown with the panel, the caravan hires itself.
  if (handler) handler->canShowHire = true;
  view.heroDescription = handler;
  view.panelHire = panel;
  if (engine::Transform* container = panel.transform().Find("HeroInfoBox/HeroContainer"))
    view.heroContainer = container->gameObject();
  if (engine::Transform* hire = panel.transform().Find("HeroInfoBox/HireButton")) {
    view.hireBox = hire->gameObject();
    view.btnHire = hire->gameObject().GetComponent<ui::Button>();
  }
  if (engine::Transform* close = panel.transform().Find("HeroInfoBox/HeroInfoCloseButton"))
    view.btnClose = close->gameObject().GetComponent<ui::Button>();
  // Stays hidden until OpenPurchaseInfo shows it for a tapped slot.
  panel.SetActive(false);
}

}  // namespace

void BuildCaravan() {
  auto& root = ui::CreateScreenRoot(kHeight);
  engine::SceneManager::GetActiveScene().Expose("Root", root);

  // The screen's parts are set before they first run.
  auto& screen = GameObject::Create("Caravan");
  // Inactive before any component is added; the view's Start, for one, reads the hire button and
  // the description handler that are only set further down.
  screen.SetActive(false);
  auto& manager = screen.AddComponent<CaravanManager>();
  auto& model = screen.AddComponent<CaravanModel>();
  auto& view = screen.AddComponent<CaravanView>();
  auto& controller = screen.AddComponent<CaravanController>();
  manager.model = model;
  manager.view = view;
  manager.controller = controller;

  layout::AddSprite(root, "CaravanBackground", "bg_caravan", kCover, kCover, {}, 0)
      .gameObject()
      .AddComponent<ui::BoxCollider>();
  auto& wagon = layout::AddSprite(root, "CaravanWagon", "building_caravan", 420, 170, {0, 150, 0}, 1);
  view.caravanAnimator = wagon.gameObject().AddComponent<engine::Animator>();
  // A child of the wagon, so it travels with it, and its own animator receives each state
  // PlayOnCaravan sends.
  auto& wheels = layout::AddSprite(wagon.gameObject(), "CaravanWheels", "shape_circle", 60, 60, {-120, -80, 0}, 2);
  wheels.gameObject().AddComponent<engine::Animator>();
  auto& bell = layout::AddSprite(root, "CaravanBell", "icon_bell", 60, 60, {280, 190, 0}, 2);
  view.bellAnimator = bell.gameObject().AddComponent<engine::Animator>();

  view.timeText = layout::AddLabel(root, "TimeLabel", 30, 200, {-120, 40, 0}, 2);
  auto& renew = layout::AddButton(root, "RenewButton", "button_green", 190, 60, {120, 40, 0}, 2);
  // The price label is the button's first child.
  layout::AddLabel(renew.gameObject(), "RenewPriceLabel", 26, 110, {20, 0, 0}, 3);
  layout::AddSprite(renew.gameObject(), "RenewDiamondIcon", "Diamante", 30, 30, {-60, 0, 0}, 3);
  controller.btnRenew = renew;

  BuildSlots(root, view);
  BuildCoins(root, view);
  BuildHirePanel(root, view);

  // Loaded once per scene by registered name. A missing template leaves the reference empty, and
  // the view then leaves out the card, chest or effect concerned.
  view.heroCardTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(battle::kHeroCardTileTemplate));
  view.chestTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kChestTemplate));
  // The index is the hero's rarity, which ShowHireEffects uses to choose the effect.
  for (int r = 0; r < 4; ++r)
    view.hireParticles[static_cast<std::size_t>(r)] =
        engine::AssetRef<GameObject>(engine::Resources::Load(kHireParticleTemplate + std::to_string(r)));
  view.hiredHeroSound = sound_clips::Card(3);
  view.hiredHeroSound2 = sound_clips::Confirm();

  // Must stay after the wiring above, since activation lets the components start.
  screen.SetActive(true);
  GameObject::Create("ConnectionWatcher").AddComponent<ConnectionWatcher>();
}

// The templates are only stored here; nothing is built until the scene loads. The four rarities
// share one builder, so they look alike but can be replaced separately by name.
void RegisterCaravan() {
  engine::Resources::Register(kChestTemplate, BuildChestTemplate);
  for (int r = 0; r < 4; ++r) engine::Resources::Register(kHireParticleTemplate + std::to_string(r), BuildHireParticle);
  hero_info::RegisterHeroInfoPanelTemplate();
  engine::SceneManager::RegisterScene(SceneLoader::sceneCaravan, [](engine::Scene&) { BuildCaravan(); });
}

}  // namespace caravan
