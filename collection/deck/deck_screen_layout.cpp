/*
 * Builds the deck editor's scene in code and registers the builders for that scene and for its
 * card tile. The screen builder puts the manager, view, controller and model on one object, then
 * passes them to the panel builders, which create the widgets and store handles to them in those
 * components' fields. The components therefore have to exist before any panel is built. Clicks on
 * the backdrop and in the card popup run through lambdas that hold engine handles and test them
 * before calling.
 */
#include "collection/deck/deck_screen_layout.h"

#include <string>

#include "battle/widgets/action_card.h"
#include "battle/widgets/card_templates.h"
#include "collection/deck/card_options_handler.h"
#include "collection/deck/deck_card.h"
#include "collection/deck/deck_screen_controller.h"
#include "collection/deck/deck_screen_manager.h"
#include "collection/deck/deck_screen_model.h"
#include "collection/deck/deck_screen_view.h"
#include "foundation/services/audio/sound_clips.h"
#include "platform/engine/engine.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/ui.h"
#include "shell/heading/layout_parts.h"
#include "startup/connection_watcher.h"
#include "startup/scene_loader.h"

namespace collection {

namespace {

using engine::GameObject;
using engine::Vector3;
using shell::layout::AddButton;
using shell::layout::AddLabel;
using shell::layout::AddSprite;
using shell::layout::Child;

constexpr int kHeight = 720;
constexpr int kCover = 2560;
constexpr int kDecks = 6;
constexpr int kSlots = 10;
constexpr int kSlotWidth = 80, kSlotHeight = 120;
// The tabs' radio group, apart from any other screen's toggles.
constexpr int kTabGroup = 5101;
// Panel depths: each group draws, and takes the pointer, above the ones before it; the heading
// bar (10) and the popup service's popups lie above them all.
enum PanelDepth { kDeckPanel = 1, kCollectionPanel = 2, kOptionsPanel = 6 };
// The collection's window, in the screen's space.
constexpr float kCollectionX = 300, kCollectionY = -40;
// Centred on x = 300, the window spans -30 to 630; the deck board, centred on -330 and 580 wide,
// ends at -40, which leaves 10 units between them.
constexpr float kCollectionWidth = 660, kCollectionHeight = 560;
constexpr int kCardsBackgroundHeight = 200;
// Tiles draw above the slots and backgrounds; their badges above their card.
constexpr int kTileDepth = 10, kBadgeDepth = 50;

// ---- the tile ----------------------------------------------------------------------------------

void BuildDeckCard(GameObject& root) {
  auto& widget = root.AddComponent<ui::Widget>();
  widget.SetDimensions(kSlotWidth, kSlotHeight);
  widget.depth = kTileDepth;
  // The collider lets the tile take the pointer, and the drag component passes a drag that starts
  // on a tile on to the scroll view, so the list still scrolls from there.
  root.AddComponent<ui::BoxCollider>();
  root.AddComponent<ui::DragScrollView>();
  root.AddComponent<engine::Animator>().SetEnabled(false);
  auto& tile = root.AddComponent<DeckCard>();
  tile.cardWidgetTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(battle::kCardTileTemplate));
  tile.clickSound = sound_clips::Click();

  // The offset is -120 / 2 - 14 = -74, so the 26 high background spans -61 to -87 and stays just
  // clear of the tile's lower edge at -60.
  auto& amount = Child(root, "AmountObj", {0, -kSlotHeight / 2.f - 14, 0});
  AddSprite(amount, "AmountBackground", "deck_amount", 44, 26, {}, kBadgeDepth);
  tile.amountLabel = AddLabel(amount, "AmountLabel", 20, 44, {}, kBadgeDepth + 1);
  tile.amountObj = amount;
  auto& pack = AddSprite(root, "CardsPack", "cards_volume_common1", 34, 34,
                         {kSlotWidth / 2.f - 4, -kSlotHeight / 2.f + 4, 0}, kBadgeDepth);
  // The pack icon, like the "New" badge below, starts inactive, so a fresh tile shows neither
  // until other code turns it on.
  pack.gameObject().SetActive(false);
  tile.cardsPackSprite = pack;
  auto& badge = AddLabel(root, "NewText", 20, kSlotWidth, {0, kSlotHeight / 2.f - 10, 0}, kBadgeDepth, "New");
  badge.SetColor({1.f, 0.85f, 0.2f, 1.f});
  badge.gameObject().SetActive(false);
  tile.newText = badge.gameObject();
  // What Awake cached on the template's own components.
  tile.ThisBoxCollider = root.GetComponent<ui::BoxCollider>();
  tile.ThisAnimator = root.GetComponent<engine::Animator>();
  tile.mWidget = widget;
}

// ---- the screen --------------------------------------------------------------------------------

GameObject& MakeRoot() {
  return ui::CreateScreenRoot(kHeight);
}

// Tabs and slots are appended in index order, so an entry's place in the controller's lists is its
// deck or slot number; keep that order when changing the loops.
void BuildDeckPanel(GameObject& root, DeckScreenView& view, DeckScreenController& controller) {
  auto& panel = Child(root, "DeckPanel");
  panel.AddComponent<ui::Panel>().depth = kDeckPanel;
  AddSprite(panel, "DeckBackground", "deck_board", 580, 560, {-330, -40, 0}, 1);

  for (int i = 0; i < kDecks; ++i) {
    // Tabs are 86 wide and 96 apart, which leaves gaps of 10: the centres run from -570 to -570 +
    // 96 * 5 = -90, inside the board's -620 to -40.
    auto& tab = AddSprite(panel, "DeckTab" + std::to_string(i), "tab_deck", 86, 48,
                          {-570.f + 96.f * static_cast<float>(i), 200, 0}, 2);
    tab.gameObject().AddComponent<ui::BoxCollider>();
    auto& on = AddSprite(tab.gameObject(), "Selected", "tab_deck_on", 86, 48, {}, 3);
    // The player sees 1 to 6, while the code counts decks from 0.
    AddLabel(tab.gameObject(), "Label", 24, 80, {}, 4).SetText(std::to_string(i + 1));
    auto& toggle = tab.gameObject().AddComponent<ui::Toggle>();
    toggle.group = kTabGroup;
    // This sprite marks the chosen tab; its depth of 3 puts it over the tab's own sprite at 2 and
    // under the number at 4.
    toggle.activeSprite = on;
    controller.tabs.emplace_back(toggle);
  }

  auto& name = AddLabel(panel, "DeckNameLabel", 30, 340, {-400, 140, 0}, 2);
  name.supportEncoding = false;  // a name the player typed is shown as typed
  name.gameObject().AddComponent<ui::BoxCollider>();
  // The input field sits on the label's own object, so the collider added there makes the shown
  // name itself the place to tap, and typed text goes into that same label.
  auto& input = name.gameObject().AddComponent<ui::InputField>();
  input.label = name;
  input.characterLimit = 20;
  view.deckName = name;
  view.deckNameInput = input;
  view.editBtn = AddButton(panel, "EditNameButton", "btn_edit", 48, 48, {-200, 140, 0}, 2);

  AddSprite(panel, "CardsAmountIcon", "icon_cards", 36, 36, {-130, 140, 0}, 2);
  view.cardsAmount = AddLabel(panel, "CardsAmountLabel", 26, 90, {-70, 140, 0}, 2);
  AddSprite(panel, "ManaCostIcon", "icon_mana", 36, 36, {-130, 100, 0}, 2);
  view.manaCost = AddLabel(panel, "ManaCostLabel", 26, 90, {-70, 100, 0}, 2);

  // This container may hold nothing but the slot holders: a holder's place among its children is
  // the deck position, so an extra child before them would shift every position.
  auto& slots = Child(panel, "Slots", {-330, -60, 0});
  for (int i = 0; i < kSlots; ++i) {
    // The remainder gives the column and i < 5 picks the upper row: slot 7 is in column 2 of the
    // lower row, at x = -220 + 220 = 0 and y = -90. Rows lie 180 apart, which leaves 60 between
    // 120 high slots for the amount under a tile.
    const float x = -220.f + 110.f * static_cast<float>(i % 5);
    const float y = i < 5 ? 90.f : -90.f;
    auto& holder = Child(slots, "SlotHolder" + std::to_string(i), {x, y, 0});
    auto& slot = AddButton(holder, "Slot" + std::to_string(i), "deck_slot", kSlotWidth, kSlotHeight, {}, 2);
    controller.slots.emplace_back(slot.gameObject());
  }
}

// The window clips and scrolls a one-column table, which stacks the panel with the collection's
// cards above the grid for selected ones. The model gets the scroll view and both grids, the view
// the table, the panel and its background.
void BuildCollection(GameObject& root, DeckScreenModel& model, DeckScreenView& view) {
  auto& window = Child(root, "CollectionScrollView", {kCollectionX, kCollectionY, 0});
  auto& panel = window.AddComponent<ui::Panel>();
  panel.depth = kCollectionPanel;
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, kCollectionWidth, kCollectionHeight);
  auto& scroll = window.AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Vertical;
  model._sView = scroll;

  // The table's origin is the window's top left corner, (-330, 280) from its centre, so positions
  // inside it grow to the right and go negative downwards.
  auto& tableObject = Child(window, "Table", {-kCollectionWidth / 2, kCollectionHeight / 2, 0});
  auto& table = tableObject.AddComponent<ui::Table>();
  table.columns = 1;
  view.table = table;

  auto& cardsPanel = Child(tableObject, "CardsPanel");
  view.cardsPanel = cardsPanel;
  auto& bg = AddSprite(cardsPanel, "CardsBackground", "deck_collection", static_cast<int>(kCollectionWidth) - 20,
                       kCardsBackgroundHeight, {kCollectionWidth / 2, 0, 0}, 1);
  // With the pivot at the top, a change of height moves only the lower edge and the background
  // stays aligned with the top of the list.
  bg.pivot = ui::Pivot::Top;
  // The collider and drag component make the space between tiles scroll the list too.
  bg.gameObject().AddComponent<ui::BoxCollider>();
  bg.gameObject().AddComponent<ui::DragScrollView>();
  view.cardBgs.emplace_back(bg);

  // Cells are laid out from the grid's origin, the centre of the first tile.
  const Vector3 firstCell{90, -100, 0};
  auto& cardsGrid = Child(cardsPanel, "CardsGrid", firstCell).AddComponent<ui::Grid>();
  cardsGrid.maxPerLine = DeckScreenView::kCardsPerRow;
  // One order however often tiles leave the collection and come back.
  cardsGrid.sorting = ui::Sorting::Custom;
  // The comparison is strict, so equal orders count as equivalent, and a child without a DeckCard
  // sorts as order 0. Both grids use it, so tiles keep the same relative order in either.
  auto byCreation = [](engine::Transform* a, engine::Transform* b) {
    const auto* ta = a->gameObject().GetComponent<DeckCard>();
    const auto* tb = b->gameObject().GetComponent<DeckCard>();
    return (ta ? ta->creationOrder : 0) < (tb ? tb->creationOrder : 0);
  };
  cardsGrid.onCustomSort = byCreation;
  model._cardsGrid = cardsGrid;

  auto& selected = Child(tableObject, "SelectedGrid", firstCell);
  auto& selectedGrid = selected.AddComponent<ui::Grid>();
  selectedGrid.maxPerLine = DeckScreenView::kCardsPerRow;
  selectedGrid.sorting = ui::Sorting::Custom;
  selectedGrid.onCustomSort = byCreation;
  // The grid itself gives the table its place while it shows.
  AddSprite(selected, "SelectedBackground", "deck_collection", 4, 4, {-90, 100, 0}, 0).SetAlpha(0);
  selected.SetActive(false);
  model._selectedGrid = selectedGrid;
}

// The handler sits on an object of its own beside the popup, so hiding the popup leaves the
// handler active and able to show it again.
void BuildCardOptions(GameObject& root, DeckScreenModel& model) {
  auto& handlerObject = Child(root, "CardOptionsHandler");
  auto& options = handlerObject.AddComponent<CardOptionsHandler>();
  model._cardOptionsHandler = options;
  // The click lambdas capture this handle instead of a reference, so a click that arrives after
  // the handler is destroyed does nothing.
  engine::Handle<CardOptionsHandler> handle(options);

  auto& popup = Child(root, "CardOptions");
  popup.AddComponent<ui::Panel>().depth = kOptionsPanel;
  options.cardOptions = popup;
  // The popup opens over its tile: the enlarged card lies where the tile is, the actions below.
  auto& bg = AddSprite(popup, "OptionsBackground", "deck_options", 220, CardOptionsHandler::kHeightWithUse,
                       {0, 130, 0}, 1);
  // The top edge stays at y = 130 and the height extends downwards, so resizing the background
  // does not move it away from the card.
  bg.pivot = ui::Pivot::Top;
  // The popup's own taps stay on it.
  bg.gameObject().AddComponent<ui::BoxCollider>();
  options.bgSprite = bg;

  // If the template cannot be loaded, the popup is still built, but without the enlarged card, and
  // dummyActionCard stays unset.
  if (GameObject* original = engine::Resources::Load(battle::kCardTileTemplate)) {
    GameObject& card = ui::Tools::AddChild(popup, *original);
    options.dummyActionCard = card.GetComponent<ActionCard>();
  }
  // A tap on the enlarged card is a second tap on its tile: it closes the popup.
  auto& again = AddSprite(popup, "OptionsCardCatch", "white", 130, 200, {}, 39);
  // Alpha 0 hides the sprite while its collider still takes taps; depth 39 keeps it under the
  // popup's buttons and labels at 40 and above.
  again.SetAlpha(0);
  again.gameObject().AddComponent<ui::BoxCollider>();
  ui::EventListener::Get(again.gameObject()).onClick = [handle](GameObject*) {
    if (auto* h = handle.Get()) h->DeactivateCardOptions();
  };

  auto& amount = Child(popup, "OptionsAmount", {0, -120, 0});
  options.amountObj = amount;
  options.amountLabel = AddLabel(amount, "OptionsAmountLabel", 24, 120, {}, 40);

  auto& use = AddButton(popup, "UseCardButton", "btn_use", 180, 60, {0, -180, 0}, 40);
  AddLabel(use.gameObject(), "Label", 24, 170, {}, 41, "DeckUse");
  ui::EventDelegate::Add(use.onClick, ui::EventDelegate([handle] {
                           if (auto* h = handle.Get()) h->OnClickUseCard();
                         }));
  options.useObjs.emplace_back(use.gameObject());

  // This button and the upgrade button below share the same place, size and depth, so their
  // containers would cover each other if both were shown.
  auto& details = AddButton(popup, "DetailsButton", "btn_details", 180, 60, {0, -260, 0}, 40);
  AddLabel(details.gameObject(), "Label", 24, 170, {}, 41, "DeckDetails");
  ui::EventDelegate::Add(details.onClick, ui::EventDelegate([handle] {
                           if (auto* h = handle.Get()) h->OnClickShowDescription();
                         }));
  options.detailsContainer = details.gameObject();

  // The price of the next level; the upgrade itself is the card description's.
  auto& upgrade = AddButton(popup, "UpgradeButton", "btn_upgrade", 180, 60, {0, -260, 0}, 40);
  AddLabel(upgrade.gameObject(), "Label", 20, 170, {0, 14, 0}, 41, "Upgrade");
  // The gold and diamond icons also share one place, beside the single cost label, so only one of
  // them can be read at a time.
  options.goldIcon = AddSprite(upgrade.gameObject(), "GoldIcon", "icon_gold", 24, 24, {-40, -12, 0}, 41).gameObject();
  options.diamondIcon =
      AddSprite(upgrade.gameObject(), "DiamondIcon", "icon_diamond", 24, 24, {-40, -12, 0}, 41).gameObject();
  options.upgradeCostLabel = AddLabel(upgrade.gameObject(), "UpgradeCostLabel", 20, 100, {15, -12, 0}, 41);
  ui::EventDelegate::Add(upgrade.onClick, ui::EventDelegate([handle] {
                           if (auto* h = handle.Get()) h->OnClickShowDescription();
                         }));
  options.upgradeContainer = upgrade.gameObject();
  // Hidden last, once its parts are in place; the screen opens without the popup.
  popup.SetActive(false);
}

}  // namespace

void BuildDeckScreen() {
  auto& root = MakeRoot();
  // The builder takes the active scene instead of the one passed to the registered callback, so
  // the deck scene must already be active when this runs.
  auto& scene = engine::SceneManager::GetActiveScene();
  scene.Expose("Root", root);

  auto& screen = GameObject::Create("DeckScreen");
  auto& manager = screen.AddComponent<DeckScreenManager>();
  // The view and the controller first: the model's start drives the screen's.
  auto& view = screen.AddComponent<DeckScreenView>();
  auto& controller = screen.AddComponent<DeckScreenController>();
  auto& model = screen.AddComponent<DeckScreenModel>();
  // These links are how the parts find each other: each element asks the scene's manager, so a
  // part missing here could not be reached by the others.
  manager._model = model;
  manager._view = view;
  manager._controller = controller;
  view.deckCardTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kDeckCardTemplate));
  scene.Expose("DeckScreen", screen);

  engine::Handle<DeckScreenController> handle(controller);
  // Drawn at depth 0 behind everything else, the backdrop gets the taps that no other widget takes
  // and reports them as clicks outside.
  auto& background = AddSprite(root, "Background", "bg_deck", kCover, kCover, {}, 0);
  background.gameObject().AddComponent<ui::BoxCollider>();
  ui::EventListener::Get(background.gameObject()).onClick = [handle](GameObject*) {
    if (auto* c = handle.Get()) c->OnClickedOutside();
  };

  BuildDeckPanel(root, view, controller);
  BuildCollection(root, model, view);
  BuildCardOptions(root, model);
  GameObject::Create("ConnectionWatcher").AddComponent<ConnectionWatcher>();
}

// Call this before the deck scene is loaded, since building the screen loads the tile template by
// the name registered here.
void RegisterDeckScreen() {
  engine::Resources::Register(kDeckCardTemplate, BuildDeckCard);
  engine::SceneManager::RegisterScene(SceneLoader::sceneDeckScreen, [](engine::Scene&) { BuildDeckScreen(); });
}

}  // namespace collection
