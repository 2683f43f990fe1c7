/*
 * Builds the blacksmith scene in code: widgets are created under the UI root, and handles to them
 * are stored in the fields of the components that drive them. RegisterBlacksmith names the
 * templates and the scene builder; when the scene is built, BuildBlacksmith creates the components
 * on an inactive object, lets the Build functions fill in their fields, and only then activates
 * it. The arrays filled here are indexed by forge number, booster type, pack size, reveal place or
 * rarity, so the order of creation is part of the contract with those components. Popups and
 * state-dependent widgets mostly start hidden.
 */
#include "collection/blacksmith/blacksmith_layout.h"

#include <string>

#include "battle/widgets/card_templates.h"
#include "collection/blacksmith/blacksmith_manager.h"
#include "collection/blacksmith/upgrade_card.h"
#include "foundation/services/audio/sound_clips.h"
#include "platform/engine/engine.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/ui.h"
#include "shell/heading/layout_parts.h"
#include "startup/connection_watcher.h"
#include "startup/scene_loader.h"

namespace blacksmith {

namespace {

using engine::Color;
using engine::GameObject;
namespace layout = shell::layout;

// The height handed to the screen root; the positions and sizes below are laid out against it,
// with the origin at the centre.
constexpr int kHeight = 720;
// Side of the square background and overlay sprites, far larger than the height so that wide
// screens are covered too.
constexpr int kCover = 2560;
// Panel depths: each group draws, and takes the pointer, above the ones before it. The heading
// bar sits at 10 and is lifted over the upgrade list while that is open.
enum PanelDepth { kForgesPanel = 2, kBoosterPanel = 30, kDetailsPanel = 35, kUpgradePanel = 40, kCollectPanel = 50 };
// The row template, the list's clip area and the box behind it are sized from these two, so a
// change here carries through to them.
constexpr float kListWidth = 900, kListHeight = 520;

// One colour per booster type, and per rarity.
const Color kBoosterColors[4] = {{0.75f, 0.75f, 0.75f, 1}, {0.35f, 0.8f, 0.4f, 1}, {0.95f, 0.75f, 0.2f, 1},
                                 {0.3f, 0.8f, 1.f, 1}};
// Indexed like the reveal's burst templates: BuildCollectPanel copies both into the collect panel
// with the same index.
const Color kRarityColors[4] = {{0.8f, 0.8f, 0.8f, 1}, {0.3f, 0.55f, 1.f, 1}, {0.65f, 0.4f, 0.9f, 1},
                                {1.f, 0.8f, 0.2f, 1}};

// Widget depths inside a panel order only that panel's own widgets, which is why each panel's
// contents can start again from 0; `depth` ranks the panel as a whole.
ui::Panel& AddPanel(GameObject& parent, const std::string& name, int depth) {
  auto& go = ui::Tools::AddChild(parent, name);
  auto& panel = go.AddComponent<ui::Panel>();
  panel.depth = depth;
  return panel;
}

// A dark full-screen layer that keeps taps from reaching what lies below.
void AddOverlay(GameObject& parent, const std::string& name) {
  // Depth 0 puts the layer behind the panel's other widgets, so their own colliders still get
  // their taps.
  auto& overlay = layout::AddSprite(parent, name, "white", kCover, kCover, {}, 0);
  overlay.SetColor({0, 0, 0, 0.6f});
  overlay.gameObject().AddComponent<ui::BoxCollider>();
}

ui::Button& AddTextButton(GameObject& parent, const std::string& name, const std::string& key, int w, int h,
                          engine::Vector3 at, int depth) {
  // The name also picks the sprite: "CollectButton" draws "btn_CollectButton". Renaming a button
  // therefore changes its picture as well as its object. The label is 10 narrower than the button
  // and one depth above it, so the text stays inside and on top.
  auto& button = layout::AddButton(parent, name, "btn_" + name, w, h, at, depth);
  layout::AddLabel(button.gameObject(), name + "Label", 22, w - 10, {}, depth + 1, key);
  return button;
}

void BuildBurstTemplate(GameObject& root) {
  layout::AddSprite(root, "BurstSprite", "shape_burst", 120, 120, {}, 60);
  auto& p = root.AddComponent<engine::ParticleSystem>();
  // An instance starts its burst by itself as soon as it is active, so whoever spawns one need not
  // call play.
  p.playOnAwake = true;
}

// One forge widget holds three alternative faces: the forge itself (idle or working), the finished
// pack to collect, and the unlock button. The template starts with only the first one active; the
// title and the upgrade button sit outside all three and stay visible with any of them.
void BuildForgeTemplate(GameObject& root) {
  root.AddComponent<ui::Widget>().SetDimensions(620, 460);
  auto& forge = root.AddComponent<ForgeObj>();
  forge.forgeName = layout::AddLabel(root, "ForgeName", 34, 400, {0, 200, 0}, 3);
  auto& upgrade = AddTextButton(root, "UpgradeButton", "UpgradeCards", 200, 56, {220, 200, 0}, 4);
  forge.btnUpgrade = upgrade;

  auto& idle = layout::Child(root, "ForgeContainer");
  forge.forgeContainer = idle;
  layout::AddSprite(idle, "ForgePicture", "smith_forge", 260, 220, {0, 40, 0}, 2);
  // Two flames at x -60 and 60, hidden until the forge works; the list keeps handles to both so
  // they can be switched together.
  for (int i = 0; i < 2; ++i) {
    auto& fire = layout::AddSprite(idle, "ForgeFire" + std::to_string(i), "fogo do booster 1", 90, 90,
                                   {i == 0 ? -60.f : 60.f, 0, 0}, 3);
    fire.gameObject().SetActive(false);
    forge.forgeActiveSprites.emplace_back(fire);
  }
  auto& particles = layout::Child(idle, "DiamondParticles", {0, 60, 0});
  forge.diamondParticles = particles.AddComponent<engine::ParticleSystem>();
  particles.SetActive(false);
  forge.btnForge = AddTextButton(idle, "ForgeButton", "ForgeCards", 220, 64, {-130, -140, 0}, 4);
  forge.timeLabel = layout::AddLabel(idle, "TimeLabel", 28, 200, {0, -90, 0}, 4);
  auto& finish = layout::AddButton(idle, "FinishNowButton", "btn_finish", 220, 64, {130, -140, 0}, 4);
  layout::AddSprite(finish.gameObject(), "FinishDiamondIcon", "icon_diamond", 32, 32, {-60, 0, 0}, 5);
  forge.diamondsLabel = layout::AddLabel(finish.gameObject(), "DiamondsLabel", 26, 120, {20, 0, 0}, 5);
  forge.btnFinishNow = finish;
  // Pushed in booster type order, so the type serves as the index.
  for (const Color& c : kBoosterColors) forge.boosterColors.push_back(c);

  auto& ready = layout::Child(root, "CollectContainer");
  forge.collectContainer = ready;
  // Index 0 is the small pack and 1 the large one, the numbering PackIndex returns. Both sit on
  // the same spot and start active inside the hidden container, so one has to be switched off
  // before the container is shown.
  forge.cardPacks[0] = layout::AddSprite(ready, "PackSmall", "booster_pack_small", 160, 200, {0, 40, 0}, 3).gameObject();
  forge.cardPacks[1] = layout::AddSprite(ready, "PackLarge", "booster_pack_large", 200, 240, {0, 40, 0}, 3).gameObject();
  forge.btnCollect = AddTextButton(ready, "CollectButton", "CollectNow", 240, 64, {0, -140, 0}, 4);
  ready.SetActive(false);

  auto& unlock = layout::AddButton(root, "UnlockButton", "frame_unlock", 420, 360, {0, -20, 0}, 2);
  GameObject& u = unlock.gameObject();
  forge.forgeUnblockButton = unlock;
  // One picture per forge number, stacked on the same spot and all hidden, so that a widget can
  // switch on a single one.
  for (int i = 0; i < kForges; ++i) {
    auto& smith = layout::AddSprite(u, "Smith" + std::to_string(i), "smith_locked", 200, 170, {0, 50, 0}, 3);
    smith.gameObject().SetActive(false);
    forge.smiths.emplace_back(smith.gameObject());
  }
  forge.unblockLabel = layout::AddLabel(u, "UnlockTitle", 28, 380, {0, 150, 0}, 4);
  // The gold price, the diamond price and the rank text share the position 110 below the centre.
  // All three start hidden, and only one can be shown at a time without overlap.
  auto& goldTerm = layout::Child(u, "GoldTerm", {0, -110, 0});
  layout::AddSprite(goldTerm, "GoldIcon", "icon_gold", 36, 36, {-60, 0, 0}, 4);
  forge.goldLabel = layout::AddLabel(goldTerm, "GoldLabel", 28, 140, {20, 0, 0}, 4);
  goldTerm.SetActive(false);
  auto& diamondTerm = layout::Child(u, "DiamondTerm", {0, -110, 0});
  layout::AddSprite(diamondTerm, "DiamondIcon", "icon_diamond", 36, 36, {-60, 0, 0}, 4);
  forge.diamondLabel = layout::AddLabel(diamondTerm, "DiamondLabel", 28, 140, {20, 0, 0}, 4);
  diamondTerm.SetActive(false);
  forge.rankLabel = layout::AddLabel(u, "RankLabel", 28, 300, {0, -110, 0}, 4);
  forge.rankLabel->gameObject().SetActive(false);
  u.SetActive(false);
}

void BuildUpgradeRowTemplate(GameObject& root) {
  // The height of 180 matches the grid's cellHeight in BuildUpgradePanel. The background is 170
  // high, which leaves a gap of 10 between rows; change the two heights together.
  root.AddComponent<ui::Widget>().SetDimensions(static_cast<int>(kListWidth) - 20, 180);
  auto& row = root.AddComponent<UpgradeCard>();
  layout::AddSprite(root, "RowBackground", "panel_row", static_cast<int>(kListWidth) - 40, 170, {}, 1);
  row.cardSlot = layout::Child(root, "CardSlot", {-330, 0, 0});
  row.cardSlot->transform().localScale = {0.7f, 0.7f, 1};
  // Looked up while this builder runs, so the card tile template has to be registered before the
  // row template is built.
  row.actionCardTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(battle::kCardTileTemplate));
  row.cardNameLabel = layout::AddLabel(root, "CardName", 26, 300, {-80, 50, 0}, 3);
  auto& back = layout::AddSprite(root, "UpgradeBarBack", "bar_back", 300, 30, {-80, 0, 0}, 2);
  // The fill has the size and position of the bar's back and lies one depth above it, so a full
  // bar hides the back. The amount label goes one depth higher still to stay readable over the
  // fill.
  auto& fill = layout::AddBar(root, "UpgradeBarFill", "exp_bar", 300, 30, {-80, 0, 0}, 3);
  auto& bar = root.AddComponent<ui::ProgressBar>();
  bar.foregroundWidget = fill;
  bar.backgroundWidget = back;
  row.barProgress = bar;
  row.cardsAmountLabel = layout::AddLabel(root, "CardsAmount", 22, 200, {-80, 0, 0}, 4);
  // Index 0 is gold and 1 diamonds. The icons overlap and both start active, so a row must switch
  // off the one it does not charge in.
  row.currencyIcons[0] = layout::AddSprite(root, "GoldIcon", "icon_gold", 32, 32, {150, 0, 0}, 3).gameObject();
  row.currencyIcons[1] = layout::AddSprite(root, "DiamondIcon", "icon_diamond", 32, 32, {150, 0, 0}, 3).gameObject();
  row.costLabel = layout::AddLabel(root, "Cost", 26, 120, {220, 0, 0}, 3);
  auto& tag = AddTextButton(root, "UpgradeTag", "Upgrade", 160, 60, {350, 0, 0}, 4);
  // Hidden by default, so a row offers no upgrade until its figures say that it can.
  tag.gameObject().SetActive(false);
  row.upgradeTag = tag;
}

// Each selector's parts are shared out by forge number: the button goes to the controller, while
// the flame, alert, lock and time label go to the view.
void BuildSelectors(GameObject& root, BlacksmithController& controller, BlacksmithView& view) {
  auto& column = layout::Child(root, "SmithButtons", {-500, -10, 0});
  for (int i = 0; i < kForges; ++i) {
    const std::string n = std::to_string(i);
    // Buttons 100 high at steps of 110, centred on the column: forge 0 sits at y 220, forge 2 at 0
    // and forge 4 at -220.
    auto& button = layout::AddButton(column, "SmithButton" + n, "btn_smith", 150, 100,
                                     {0, 220 - 110.f * static_cast<float>(i), 0}, 3);
    GameObject& b = button.gameObject();
    // The highlight is the button's first child: the controller finds it there.
    auto& highlight = layout::AddSprite(b, "SmithHighlight" + n, "white", 160, 110, {}, 2);
    highlight.SetColor({1.f, 0.9f, 0.4f, 0.35f});
    highlight.gameObject().SetActive(false);
    layout::AddSprite(b, "SmithIcon" + n, "smith_icon", 60, 60, {-35, 0, 0}, 4);
    auto& anim = layout::AddSprite(b, "ForgeAnim" + n, "fogo do booster 1", 40, 40, {-35, 25, 0}, 5);
    anim.gameObject().SetActive(false);
    view.forgeAnims[static_cast<std::size_t>(i)] = anim.gameObject();
    auto& alert = layout::AddSprite(b, "SmithAlert" + n, "icon_alert", 30, 30, {60, 35, 0}, 6);
    alert.gameObject().SetActive(false);
    view.smithAlerts[static_cast<std::size_t>(i)] = alert.gameObject();
    // The lock starts visible while the flame, alert and time start hidden, so a selector looks
    // locked until told otherwise.
    auto& lock = layout::AddSprite(b, "SmithLock" + n, "forge_lock", 40, 40, {40, 0, 0}, 6);
    view.smithLocks[static_cast<std::size_t>(i)] = lock.gameObject();
    auto& time = layout::AddLabel(b, "SmithTime" + n, 20, 90, {30, -30, 0}, 6);
    time.gameObject().SetActive(false);
    view.smithTimeLabels[static_cast<std::size_t>(i)] = time;
    controller.smithBtns[static_cast<std::size_t>(i)] = button;
  }
}

// Two panels are built, the choice of booster type and the details of one type. The details have
// the higher depth (35 against 30) and an overlay of their own, so they can open over the choice
// and hold back its buttons.
void BuildBoosterPanel(GameObject& root, CardBoosterViewController& booster) {
  auto& panel = AddPanel(root, "BoosterPanel", kBoosterPanel);
  GameObject& p = panel.gameObject();
  booster.panelCardBooster = p;
  AddOverlay(p, "BoosterOverlay");
  layout::AddSprite(p, "BoosterBox", "popup_back", 1000, 500, {0, -20, 0}, 1).gameObject().AddComponent<ui::BoxCollider>();
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    // Four buttons 220 wide at steps of 230, centred: x is -345, -115, 115 and 345, so the outer
    // edges at 455 stay within the box's 500.
    auto& b = layout::AddButton(p, "BoosterType" + n, "btn_booster", 220, 320, {-345 + 230.f * static_cast<float>(k), -20, 0}, 2);
    layout::AddLabel(b.gameObject(), "BoosterTypeTitle" + n, 24, 200, {0, 130, 0}, 3, "Forge" + std::to_string(k + 1));
    layout::AddSprite(b.gameObject(), "BoosterTypePack" + n, k < 2 ? "booster_pack_small" : "booster_pack_large", 120, 150,
                      {0, 10, 0}, 3);
    booster.boosterTypesButtons[static_cast<std::size_t>(k)] = b;
    // Only types 2 and 3 carry a price. They are appended in order, so type 2 becomes label 0 and
    // type 3 label 1, the indices BoosterPriceTexts returns.
    if (k >= 2)
      booster.boosterTypePrices.emplace_back(
          layout::AddLabel(b.gameObject(), "BoosterTypePrice" + std::to_string(k - 2), 24, 180, {0, -120, 0}, 3));
  }
  booster.boosterTypeCloseButtons.emplace_back(
      layout::AddButton(p, "BoosterPanelClose", "button_close", 56, 56, {480, 210, 0}, 4));
  p.SetActive(false);

  auto& dpanel = AddPanel(root, "BoosterDetails", kDetailsPanel);
  GameObject& d = dpanel.gameObject();
  booster.popupBoosterDetails = d;
  AddOverlay(d, "DetailsOverlay");
  auto& border = layout::AddSprite(d, "DetailsBorder", "frame_details", 620, 460, {}, 1);
  border.gameObject().AddComponent<ui::BoxCollider>();
  booster.borderSprite = border;
  booster.glowSprite = layout::AddSprite(d, "DetailsGlow", "shape_glow", 260, 260, {-160, 30, 0}, 2);
  // The pictures are stacked on one spot and indexed by type from 0, while the sprite names count
  // from 1: type 0 draws "smith_booster1".
  for (int k = 0; k < 4; ++k) {
    auto& smith = layout::AddSprite(d, "DetailsSmith" + std::to_string(k), "smith_booster" + std::to_string(k + 1), 180, 180,
                                    {-160, 30, 0}, 3);
    booster.smiths[static_cast<std::size_t>(k)] = smith.gameObject();
  }
  booster.cardPacks[0] = layout::AddSprite(d, "DetailsPackSmall", "booster_pack_small", 90, 110, {-160, -120, 0}, 4).gameObject();
  booster.cardPacks[1] = layout::AddSprite(d, "DetailsPackLarge", "booster_pack_large", 100, 125, {-160, -120, 0}, 4).gameObject();
  booster.titleLabel = layout::AddLabel(d, "DetailsTitle", 32, 560, {0, 190, 0}, 3);
  booster.cardsAmountLabel = layout::AddLabel(d, "DetailsCards", 28, 200, {120, 100, 0}, 3);
  booster.timeLabel = layout::AddLabel(d, "DetailsTime", 28, 200, {120, 50, 0}, 3);
  booster.descriptionLabel = layout::AddLabel(d, "DetailsDescription", 22, 300, {120, -20, 0}, 3);
  for (int k = 0; k < 4; ++k) {
    // One holder per type on the same spot, so that showing a single one is enough to switch the
    // price. Type 0 stays empty, type 1 gets a video icon, type 2 gold and type 3 diamonds.
    auto& price = layout::Child(d, "DetailsPrice" + std::to_string(k), {120, -100, 0});
    booster.priceTypes[static_cast<std::size_t>(k)] = price;
    if (k == 1) layout::AddSprite(price, "DetailsVideoIcon", "icon_video", 40, 40, {}, 4);
    if (k >= 2) {
      layout::AddSprite(price, "DetailsPriceIcon" + std::to_string(k), k == 2 ? "icon_gold" : "icon_diamond", 32, 32,
                        {-60, 0, 0}, 4);
      // Appended for types 2 and 3 only, which keeps the same label indices as the prices on the
      // type buttons.
      booster.boosterDetailsPrices.emplace_back(
          layout::AddLabel(price, "DetailsPriceLabel" + std::to_string(k - 2), 26, 140, {20, 0, 0}, 4));
    }
  }
  booster.forgeButton = AddTextButton(d, "BoosterForgeButton", "ToForge", 220, 64, {120, -180, 0}, 4);
  booster.boosterDetailsCloseButtons.emplace_back(
      layout::AddButton(d, "BoosterDetailsClose", "button_close", 56, 56, {290, 210, 0}, 5));
  // Border, glow and title each have their own colour table, all filled from the same colours.
  for (int k = 0; k < 4; ++k) {
    booster.boosterColors[static_cast<std::size_t>(k)] = kBoosterColors[k];
    booster.glowColors[static_cast<std::size_t>(k)] = kBoosterColors[k];
    booster.titleColors[static_cast<std::size_t>(k)] = kBoosterColors[k];
  }
  d.SetActive(false);
}

void BuildUpgradePanel(GameObject& root, CardSellViewController& sell) {
  auto& panel = AddPanel(root, "UpgradePanel", kUpgradePanel);
  GameObject& p = panel.gameObject();
  sell.panelUpgrade = p;
  AddOverlay(p, "UpgradeOverlay");
  // The box is 940 by 580 around a list of 900 by 520, both centred at y -40, which leaves margins
  // of 20 at the sides and 30 above and below.
  layout::AddSprite(p, "UpgradeBox", "popup_back", static_cast<int>(kListWidth) + 40, static_cast<int>(kListHeight) + 60,
                    {0, -40, 0}, 1);
  // Clipping works per panel, so the list needs one of its own: otherwise the box and the close
  // button would be clipped too. One depth above its parent keeps the rows in front of the box.
  auto& list = AddPanel(p, "UpgradeScrollView", kUpgradePanel + 1);
  list.clipping = ui::Panel::Clipping::SoftClip;
  list.SetRect(0, 0, kListWidth, kListHeight);
  list.transform().localPosition = {0, -40, 0};
  auto& scroll = list.gameObject().AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Vertical;
  // The grid starts at 520 / 2 - 100 = 160 above the list's centre. A row 180 high centred there
  // reaches up to 250, just under the clip edge at 260.
  auto& grid = layout::Child(list.gameObject(), "UpgradeGrid", {0, kListHeight / 2 - 100, 0});
  auto& g = grid.AddComponent<ui::Grid>();
  g.arrangement = ui::Grid::Arrangement::Vertical;
  g.pivot = ui::Pivot::Top;
  g.cellHeight = 180;
  sell.scrollView = scroll;
  sell.upgradeGrid = g;
  sell.upgradeTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kUpgradeRowTemplate));
  // Lies on the list's spot as its stand-by text and starts hidden, to be shown when there are no
  // rows.
  auto& none = layout::AddLabel(p, "NoCards", 28, 700, {0, -40, 0}, kUpgradePanel + 2, "NoCardsToUpgrade");
  none.gameObject().SetActive(false);
  sell.noCards = none.gameObject();
  sell.closeButton = layout::AddButton(p, "UpgradeCloseButton", "button_close", 56, 56, {kListWidth / 2, 230, 0}, 5);
  p.SetActive(false);
}

void BuildCollectPanel(GameObject& root, CardCollectViewController& collect) {
  auto& panel = AddPanel(root, "CollectPanel", kCollectPanel);
  GameObject& p = panel.gameObject();
  collect.collectPanel = p;
  AddOverlay(p, "CollectOverlay");
  // At depth 10 the packs cover the card places, which lie at 5, and both packs share the centre;
  // the index is again 0 for small and 1 for large.
  collect.cardPacks[0] = layout::AddSprite(p, "CollectPackSmall", "booster_pack_small", 160, 200, {}, 10).gameObject();
  collect.cardPacks[1] = layout::AddSprite(p, "CollectPackLarge", "booster_pack_large", 200, 240, {}, 10).gameObject();
  auto& burst = layout::Child(p, "CardPackParticle");
  collect.cardPackParticle = burst.AddComponent<engine::ParticleSystem>();
  // Loaded once and instantiated for every place; if it is missing, the places are still built,
  // without a card in them.
  GameObject* tile = engine::Resources::Load(battle::kCardTileTemplate);
  for (int i = 0; i < kRevealPlaces; ++i) {
    const std::string n = std::to_string(i);
    // Places 150 wide at steps of 210, centred: x runs from -420 for place 0 to 420 for place 4,
    // with gaps of 60. The place is the card's back itself.
    auto& back = layout::AddSprite(p, "CollectCard" + n, "card_back", 150, 210, {-420 + 210.f * static_cast<float>(i), 0, 0}, 5);
    GameObject& place = back.gameObject();
    place.AddComponent<ui::BoxCollider>();
    place.AddComponent<ui::Button>();
    place.AddComponent<engine::Animator>();
    // The card first: the tap scales the place's first child.
    if (tile) ui::Tools::AddChild(place, *tile).transform().localScale = {0, 1, 1};
    // One depth below the back and 40 larger each way, so just a rim of 20 shows around the card.
    auto& glow = layout::AddSprite(place, "CardGlow" + n, "shape_glow", 190, 250, {}, 4);
    collect.cardsGlows[static_cast<std::size_t>(i)] = glow;
    collect.collectCards[static_cast<std::size_t>(i)] = place;
  }
  auto& close = AddTextButton(p, "CloseCollectButton", "Ok", 200, 60, {0, -250, 0}, 20);
  // Hidden at first, so the panel cannot be closed by this button before it is switched on.
  close.gameObject().SetActive(false);
  collect.closeCollectButton = close;
  for (int r = 0; r < 4; ++r) {
    // The same burst serves all four rarities; only the glow colours tell them apart here.
    collect.collectParticles[static_cast<std::size_t>(r)] = engine::AssetRef<GameObject>(engine::Resources::Load(kBurstTemplate));
    collect.glowColors[static_cast<std::size_t>(r)] = kRarityColors[r];
  }
  collect.openCardPackSound = sound_clips::Confirm();
  p.SetActive(false);
}

}  // namespace

void BuildBlacksmith() {
  auto& root = ui::CreateScreenRoot(kHeight);
  engine::SceneManager::GetActiveScene().Expose("Root", root);

  // The screen's parts are set before they first run.
  auto& screen = GameObject::Create("Blacksmith");
  // Components added to an inactive object do not start yet, which gives the Build functions time
  // to fill in their fields.
  screen.SetActive(false);
  auto& manager = screen.AddComponent<BlacksmithManager>();
  auto& model = screen.AddComponent<BlacksmithModel>();
  auto& view = screen.AddComponent<BlacksmithView>();
  auto& controller = screen.AddComponent<BlacksmithController>();
  auto& booster = screen.AddComponent<CardBoosterViewController>();
  auto& collect = screen.AddComponent<CardCollectViewController>();
  auto& sell = screen.AddComponent<CardSellViewController>();
  // Elements reach one another through the manager's handles, so these must be in place before the
  // object is activated.
  manager._model = model;
  manager._view = view;
  manager._controller = controller;
  manager._cardBoosterVC = booster;
  manager._cardCollectVC = collect;
  manager._cardSellVC = sell;

  layout::AddSprite(root, "BlacksmithBackground", "bg_blacksmith", kCover, kCover, {}, 0);
  BuildSelectors(root, controller, view);
  auto& forges = AddPanel(root, "Forges", kForgesPanel);
  forges.transform().localPosition = {120, -30, 0};
  view.forgeContainer = forges.gameObject();
  view.forgeTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kForgeTemplate));
  // Three handles to the same burst template, not three instances: nothing is spawned here.
  for (int i = 0; i < 3; ++i) view.unlockParticles.emplace_back(engine::Resources::Load(kBurstTemplate));
  BuildBoosterPanel(root, booster);
  BuildUpgradePanel(root, sell);
  BuildCollectPanel(root, collect);

  // Has to come after the last Build call: activating any earlier would start the components with
  // widget handles still empty.
  screen.SetActive(true);
  GameObject::Create("ConnectionWatcher").AddComponent<ConnectionWatcher>();
}

// The templates are registered under the same constants that BuildBlacksmith loads them by. The
// scene's lambda ignores its argument, because the builder works on whichever scene is active when
// it runs.
void RegisterBlacksmith() {
  engine::Resources::Register(kForgeTemplate, BuildForgeTemplate);
  engine::Resources::Register(kUpgradeRowTemplate, BuildUpgradeRowTemplate);
  engine::Resources::Register(kBurstTemplate, BuildBurstTemplate);
  engine::SceneManager::RegisterScene(SceneLoader::sceneBlacksmith, [](engine::Scene&) { BuildBlacksmith(); });
}

}  // namespace blacksmith
