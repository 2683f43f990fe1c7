// The deck editor on the game's whole road, on virtual time with the embedded backend: a player
// past the first play reaches it from the hub, edits decks by tapping as a player taps, and
// leaves; what the service then keeps is read from its own store.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card_visual.h"
#include "collection/deck/deck_card.h"
#include "collection/deck/deck_screen_controller.h"
#include "collection/deck/deck_screen_manager.h"
#include "collection/deck/deck_screen_model.h"
#include "platform/backend/document.h"
#include "platform/engine/input.h"
#include "platform/ui/pointer.h"
#include "shell/card_description/show_card_description.h"
#include "shell/main_screen/main_screen_manager.h"
#include "tests/startup/road_fixture.h"

namespace collectiontest {
namespace {

using backend::Json;
using startup_test::Intercept;
using namespace startup_test;

// Six decks of ten: deck 1 lacks its last card, the others hold cards 1 to 10. The player owns
// four copies of cards 1 to 12.
Json DeckSection() {
  Json all = Json::array(), levels = Json::array(), decks = Json::array();
  for (int id = 1; id <= 12; ++id) {
    all.push_back({{"cardID", id}, {"amount", 4}});
    levels.push_back({{"cardID", id}, {"level", 0}});
  }
  const Json full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int d = 0; d < 6; ++d) {
    Json ids = full;
    if (d == 1) ids[9] = -1;
    decks.push_back({{"name", "Deck " + std::to_string(d + 1)}, {"cardData", ids}});
  }
  return {{"selectedDeck", 0}, {"allCards", all}, {"decks", decks}, {"levels", levels}};
}

// The same decks; card 3 with `copies` copies.
Json DeckSectionWithCopies(int copies) {
  Json deck = DeckSection();
  for (auto& card : deck["allCards"])
    if (card["cardID"] == 3) card["amount"] = copies;
  return deck;
}

std::vector<int> Ids(const Json& deck) { return deck.at("cardData").get<std::vector<int>>(); }

class DeckScreenRoad : public RoadTest {
 protected:
  // Counts the deck events that reach the service; refuses the next `refuseUpdates_` deck
  // updates as a service that cannot store them would.
  std::shared_ptr<backend::Endpoint> CountingService() {
    if (!service_) service_ = OpenService();
    return std::make_shared<Intercept>(service_, [this](const Json& in) -> std::optional<std::string> {
      const std::string key = in.value("key", "");
      if (key == "UPDATE_DECK_INDEXES" || key == "UPDATE_SELECTED_DECK" || key == "SET_DECK_NAME") sent_.push_back(key);
      if (key == "UPDATE_DECK_INDEXES" && refuseUpdates_ > 0) {
        --refuseUpdates_;
        return R"({"ok": false, "error": {"code": "refused", "message": "the deck cannot be stored"}})";
      }
      return std::nullopt;
    });
  }

  // The first start makes the account; the second is that of a player past the first play who
  // owns the decks above.
  void StartWithDecks(const Json& deckSection = DeckSection()) {
    Start(CountingService());
    ASSERT_TRUE(ReachMainScreen());
    const std::string user = LocalGameData::GeneralData().UserID();
    setup_.reset();
    trace_.reset();
    service_.reset();
    FinishTutorialInDocument(user);
    WithStore(user, [&](server::PlayerStore& store) { store.SetSection("deck", deckSection); });
    user_ = user;
    Relaunch();
    Start(CountingService());
    ASSERT_TRUE(ReachMainScreen());
    PassTheTitle();
  }

  template <class F>
  void WithStore(const std::string& user, F&& use) {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, user);
    ASSERT_TRUE(st.Step()) << "no account " << user;
    server::PlayerStore store(db, st.Int(0));
    use(store);
  }
  // The deck section the service keeps, read once the game is closed.
  Json StoredDecks() {
    setup_.reset();
    service_.reset();
    Json deck;
    WithStore(user_, [&](server::PlayerStore& store) { deck = store.Section("deck").value_or(Json()); });
    return deck;
  }

  static bool Shown(std::string_view name) {
    const engine::GameObject* go = engine::GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  // A tap where the object is drawn: whatever lies on top there gets it.
  void Tap(std::string_view name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_TRUE(go->activeInHierarchy()) << name;
    ASSERT_TRUE(ui::Camera::ClickObject(*go)) << name << " is covered";
    Step(2);
  }
  void PassTheTitle() {
    auto view = [] { return MainScreenManager::Find()->mainViewController.Get(); };
    ASSERT_TRUE(world().StepUntil([&] { return view() && view()->connected; }, 100, 0.05));
    Tap("BlockPanel");
    if (Shown("LoginPanel")) {
      Tap("GuestButton");
      engine::InputFeed::Type("Tester");
      Step(2);
      Tap("ConfirmNameButton");
    }
    ASSERT_TRUE(world().StepUntil(
        [&] { return !Shown("BlockPanel") && view()->dummyContainer->transform().localPosition.y == -720.f; }, 200,
        0.05));
    if (auto* news = Modals::Instance()->_newsPopup.Get(); news && news->activeInHierarchy()) Modals::ClosePopup(news);
    Step();
  }
  void OpenTheEditor() {
    Tap("DeckScreenButton");
    ASSERT_TRUE(ReachScene(SceneLoader::sceneDeckScreen));
    ASSERT_TRUE(world().StepUntil([] { return engine::GameObject::Find("DeckCard01") != nullptr; }, 20, 0.05));
    Step(2);
  }
  static DeckScreenController& Controller() { return *DeckScreenManager::Find()->controller(); }
  // The card in a slot of the shown deck, or -1.
  static int InSlot(int slot) {
    engine::GameObject* go = engine::GameObject::Find("Slot" + std::to_string(slot));
    for (auto* child : go->children())
      if (auto* tile = child->GetComponent<DeckCard>()) return tile->CardID();
    return -1;
  }
  static std::vector<int> ShownDeck() {
    std::vector<int> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(InSlot(i));
    return ids;
  }
  // Taps the collection's tile of the card, then the popup's use action.
  void UseCard(int cardId) {
    char name[32];
    std::snprintf(name, sizeof name, "DeckCard%02d", cardId);
    engine::GameObject* tile = nullptr;
    for (auto* t : engine::Object::FindObjectsOfType<DeckCard>())
      if (t->gameObject().name() == name && t->gameObject().activeInHierarchy() && t->CanShowUse()) tile = &t->gameObject();
    ASSERT_NE(tile, nullptr) << "no collection tile of card " << cardId;
    ASSERT_TRUE(ui::Camera::ClickObject(*tile)) << name << " is covered";
    Step(3);
    Tap("UseCardButton");
  }
  void Leave() {
    Tap("BackButton");
    ASSERT_TRUE(world().StepUntil([] { return ActiveScene() != SceneLoader::sceneDeckScreen; }, 200, 0.05))
        << "the editor never left";
  }
  // Taps the collection's tile of the card, then the popup's details action: the card
  // description opens for it.
  void OpenDescription(int cardId) {
    char name[32];
    std::snprintf(name, sizeof name, "DeckCard%02d", cardId);
    engine::GameObject* tile = nullptr;
    for (auto* t : engine::Object::FindObjectsOfType<DeckCard>())
      if (t->gameObject().name() == name && t->gameObject().activeInHierarchy() && t->CanShowUse()) tile = &t->gameObject();
    ASSERT_NE(tile, nullptr) << "no collection tile of card " << cardId;
    ASSERT_TRUE(ui::Camera::ClickObject(*tile)) << name << " is covered";
    Step(3);
    // The options show the price of an upgradable card instead of the details; both open it.
    Tap(Shown("DetailsButton") ? "DetailsButton" : "UpgradeButton");
    ASSERT_TRUE(world().StepUntil([] { return Shown("UpgradeCardButton"); }, 20, 0.05)) << "no card description";
  }
  // Every tile of a card in the editor, and the level its face shows.
  static std::vector<std::string> TileLevels(int cardId) {
    std::vector<std::string> levels;
    auto* model = DeckScreenManager::Find()->model();
    for (auto& handle : model->AllDeckCards())
      if (DeckCard* tile = handle.Get(); tile && tile->CardID() == cardId)
        if (ActionCardVisual* face = tile->CurrentActionCard->CardVisual()) levels.push_back(face->levelLabel->text());
    return levels;
  }
  int Count(const std::string& key) const { return static_cast<int>(std::count(sent_.begin(), sent_.end(), key)); }

  std::shared_ptr<server::BackendService> service_;
  std::vector<std::string> sent_;
  int refuseUpdates_ = 0;
  std::string user_;
};

TEST_F(DeckScreenRoad, TheDecksChangedOnTheScreenAndTheSelectionReachTheService) {
  StartWithDecks();
  if (HasFatalFailure()) return;
  OpenTheEditor();
  EXPECT_EQ(ShownDeck(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // Deck 2 has an empty last slot: a used card goes there.
  Tap("DeckTab1");
  EXPECT_EQ(InSlot(9), -1);
  UseCard(11);
  EXPECT_EQ(InSlot(9), 11);
  EXPECT_FALSE(Controller().canAllocateCard);

  // Deck 5 is full: the card's copies are offered, and a tapped slot takes one of them.
  Tap("DeckTab4");
  UseCard(12);
  ASSERT_TRUE(Controller().canAllocateCard);
  EXPECT_TRUE(Shown("SelectedGrid"));
  EXPECT_FALSE(Shown("CardsPanel"));
  Tap("Slot3");
  EXPECT_EQ(InSlot(3), 12);
  EXPECT_EQ(LocalGameData::DeckData().Decks()[4].deckCardsId[3], 12);
  EXPECT_TRUE(Controller().canAllocateCard) << "three copies are still offered";

  // The first exit press only ends the selection; the second leaves.
  Tap("BackButton");
  EXPECT_FALSE(Controller().canAllocateCard);
  EXPECT_EQ(ActiveScene(), SceneLoader::sceneDeckScreen);
  EXPECT_EQ(Count("UPDATE_DECK_INDEXES"), 0);
  Leave();
  EXPECT_TRUE(ReachScene(SceneLoader::sceneMainScreen));
  EXPECT_EQ(Count("UPDATE_DECK_INDEXES"), 2);
  EXPECT_EQ(Count("UPDATE_SELECTED_DECK"), 1);
  EXPECT_EQ(sent_.back(), "UPDATE_SELECTED_DECK") << "the selection goes after the decks' answers";

  const Json stored = StoredDecks();
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["selectedDeck"], 4);
  EXPECT_EQ(Ids(stored["decks"][1]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
  EXPECT_EQ(Ids(stored["decks"][4]), (std::vector<int>{1, 2, 3, 12, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Ids(stored["decks"][0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(DeckScreenRoad, ARenameBetweenTheEditsKeepsThem) {
  StartWithDecks();
  if (HasFatalFailure()) return;
  OpenTheEditor();
  Tap("DeckTab1");
  UseCard(11);
  ASSERT_EQ(InSlot(9), 11);

  Tap("EditNameButton");
  engine::InputFeed::Type("\b\b\b\b\b\bMine");
  Step(2);
  engine::InputFeed::TapKey(engine::KeyCode::Return);
  Step(2);
  ASSERT_TRUE(world().StepUntil([] { return LocalGameData::DeckData().Decks()[1].DeckName == "Mine"; }, 40, 0.05))
      << "the rename's reply never came";
  // The reply carried the service's deck, still without the unsent card: the card stays.
  EXPECT_EQ(LocalGameData::DeckData().Decks()[1].deckCardsId[9], 11);
  EXPECT_EQ(InSlot(9), 11);
  EXPECT_EQ(ShownDeck(), LocalGameData::DeckData().Decks()[1].deckCardsId);

  Leave();
  EXPECT_EQ(Count("UPDATE_DECK_INDEXES"), 1);
  const Json stored = StoredDecks();
  EXPECT_EQ(stored["decks"][1]["name"], "Mine");
  EXPECT_EQ(Ids(stored["decks"][1]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
  EXPECT_EQ(stored["selectedDeck"], 1);
}

TEST_F(DeckScreenRoad, ARefusedDeckUpdateKeepsTheScreenAndTheNextPressSendsAgain) {
  StartWithDecks();
  if (HasFatalFailure()) return;
  OpenTheEditor();
  Tap("DeckTab1");
  UseCard(11);
  refuseUpdates_ = 1;

  Tap("BackButton");
  ASSERT_TRUE(world().StepUntil([] { return !Modals::Instance()->IsLoading(); }, 100, 0.05))
      << "the loading popup stayed";
  Step(5);
  EXPECT_EQ(ActiveScene(), SceneLoader::sceneDeckScreen);
  EXPECT_EQ(Count("UPDATE_SELECTED_DECK"), 0) << "a refused deck counts as a refused selection";
  EXPECT_EQ(InSlot(9), 11);

  Leave();
  EXPECT_EQ(Count("UPDATE_DECK_INDEXES"), 2);
  EXPECT_EQ(Count("UPDATE_SELECTED_DECK"), 1);
  EXPECT_EQ(Ids(StoredDecks()["decks"][1]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
}

TEST_F(DeckScreenRoad, LeavingWithoutAChangeSendsOnlyTheSelection) {
  StartWithDecks();
  if (HasFatalFailure()) return;
  OpenTheEditor();
  Leave();
  EXPECT_TRUE(ReachScene(SceneLoader::sceneMainScreen));
  EXPECT_EQ(Count("UPDATE_DECK_INDEXES"), 0);
  EXPECT_EQ(Count("UPDATE_SELECTED_DECK"), 1);
}

TEST_F(DeckScreenRoad, AnIncompleteDeckIsNotLeftAndNothingIsSent) {
  StartWithDecks();
  if (HasFatalFailure()) return;
  OpenTheEditor();
  Tap("DeckTab1");
  Tap("BackButton");
  EXPECT_EQ(ActiveScene(), SceneLoader::sceneDeckScreen);
  auto* warning = Modals::Instance()->_warningPopup.Get();
  ASSERT_TRUE(warning && warning->activeInHierarchy());
  EXPECT_TRUE(sent_.empty());
}

TEST_F(DeckScreenRoad, EnteredFromTheArenaTheEditorReturnsThere) {
  StartWithDecks();
  if (HasFatalFailure()) return;
  SceneLoader::Instance()->SetCanReturnToArena(true);
  OpenTheEditor();
  Leave();
  EXPECT_EQ(SceneLoader::Instance()->LevelLoaderScene(), SceneLoader::sceneGameplay);
  EXPECT_FALSE(SceneLoader::Instance()->CanReturnToArena());
}

// ---- the card upgrade from the card description ----------------------------------------------------

TEST_F(DeckScreenRoad, ACardUpgradedFromItsDescriptionRedrawsEveryTileOfIt) {
  StartWithDecks(DeckSectionWithCopies(20));
  if (HasFatalFailure()) return;
  OpenTheEditor();
  const int gold = LocalGameData::CurrencyData().Gold();
  const int experience = LocalGameData::CurrencyData().PlayerExp();
  const std::vector<std::string> before = TileLevels(3);
  ASSERT_GE(before.size(), 2u) << "card 3 is in the collection and in the deck";
  for (const auto& level : before) EXPECT_EQ(level, "Level 1");

  OpenDescription(3);
  ShowCardDescription& popup = *engine::Object::FindObjectOfType<ShowCardDescription>();
  ASSERT_EQ(popup.CardID(), 3);
  const int price = popup.UpgradePrice();
  Tap("UpgradeCardButton");
  Tap("PositiveButton");
  ASSERT_TRUE(world().StepUntil([] { return !Modals::Instance()->IsLoading(); }, 100, 0.05))
      << "the loading popup stayed";
  Step(2);

  EXPECT_EQ(LocalGameData::DeckData().GetCardLevelById(3), 1);
  EXPECT_EQ(FindCardModel(3)->level, 1) << "the definition follows the stored level";
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), gold - price);
  EXPECT_EQ(LocalGameData::CurrencyData().PlayerExp(), experience + 1);
  for (const auto& level : TileLevels(3)) EXPECT_EQ(level, "Level 2");
  EXPECT_EQ(TileLevels(4), std::vector<std::string>(TileLevels(4).size(), "Level 1")) << "other cards stay";
  // The popup shows the new level and the next step's price.
  EXPECT_TRUE(Shown("UpgradeCardButton"));
  EXPECT_EQ(popup.CardLevel(), 1);
  EXPECT_EQ(popup.UpgradePrice(), LocalGameData::MetaData().CardUpgradeAt(1)->Gold);

  // Closed with its own button, it leaves the editor in reach.
  engine::Transform* close = popup.transform().Find("CloseButton");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(ui::Camera::ClickObject(close->gameObject()));
  Step(2);
  EXPECT_FALSE(Shown("UpgradeCardButton"));
  Leave();
  const Json stored = StoredDecks();
  for (const auto& level : stored["levels"])
    if (level["cardID"] == 3) EXPECT_EQ(level["level"], 1);
}

// The device thought the copies enough; the service, which counts its own, refuses.
TEST_F(DeckScreenRoad, AnUpgradeRefusedForWantOfCopiesClosesTheLoadingPopup) {
  StartWithDecks();
  if (HasFatalFailure()) return;
  OpenTheEditor();
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", backend::Document(Json{{"deck", DeckSectionWithCopies(20)}})));
  const int gold = LocalGameData::CurrencyData().Gold();

  OpenDescription(3);
  Tap("UpgradeCardButton");
  Tap("PositiveButton");
  ASSERT_TRUE(world().StepUntil([] { return !Modals::Instance()->IsLoading(); }, 100, 0.05))
      << "the loading popup stayed";
  Step(2);
  EXPECT_EQ(LocalGameData::DeckData().GetCardLevelById(3), 0);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), gold);
  EXPECT_TRUE(Shown("UpgradeCardButton")) << "the popup keeps showing the card";
  EXPECT_EQ(engine::Object::FindObjectOfType<ShowCardDescription>()->CardLevel(), 0);
  for (const auto& level : TileLevels(3)) EXPECT_EQ(level, "Level 1");
}

}  // namespace
}  // namespace collectiontest
