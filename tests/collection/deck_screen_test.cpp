// The deck editor's screen on its own: the collection's tiles and badges, the deck's figures, the
// backgrounds, the card options popup, and the player's unsent edits across a "deck" section.

#include <ostream>
#include <string>
#include <vector>

#include "collection/deck/deck_edits.h"
#include "foundation/local_save/local_save_data.h"
#include "tests/collection/deck_screen_fixture.h"
#include "tests/support/param_names.h"

namespace collectiontest {
namespace {

constexpr int kCommon = 1;  // a shipped common card

// ---- the collection's tiles -----------------------------------------------------------------------

struct TileCase {
  const char* name;
  int inDeck;  // copies of the card in the shown deck
  std::string amount;
  std::string badge;  // empty: no stack badge
  friend void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }
};

class CollectionTile : public DeckScreenTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(CollectionTile, ShowsTheCopiesNotInTheDeckWithAtMostFourTiles) {
  const TileCase& c = GetParam();
  std::vector<int> deck = Empty();
  for (int i = 0; i < c.inDeck; ++i) deck[static_cast<std::size_t>(i)] = kCommon;
  OwnCards({{kCommon, 7}}, Decks(deck));
  OpenScreen();

  int tiles = 0;
  for (auto& tile : Model()->AllDeckCards()) tiles += tile->CardID() == kCommon;
  EXPECT_EQ(tiles, 4) << "seven copies make four tiles";
  DeckCard* shown = ShownInCollection(kCommon);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->AmountText(), c.amount);
  const ui::Sprite* badge = shown->cardsPackSprite.Get();
  EXPECT_EQ(Shown(&badge->gameObject()), !c.badge.empty());
  if (!c.badge.empty()) {
    EXPECT_EQ(badge->spriteName, c.badge);
  }
  int collection = 0;
  for (auto* child : Model()->CardsGrid()->gameObject().children()) collection += Shown(child);
  EXPECT_EQ(collection, 1) << "one tile per card in the collection";
  for (int i = 0; i < c.inDeck; ++i) EXPECT_NE(SlotTile(i), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SevenCopies, CollectionTile,
                         ::testing::Values(TileCase{"NoneInTheDeck", 0, "4", "cards_volume_common3"},
                                           TileCase{"TwoInTheDeck", 2, "2", "cards_volume_common1"},
                                           TileCase{"ThreeInTheDeck", 3, "1", ""}),
                         testsupport::PrintedName());

struct NameCase {
  int cardId;
  std::string name;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << "card " << c.cardId; }
};

class TileName : public DeckScreenTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(TileName, IsDeckCardAndTheIdWithAtLeastTwoDigits) {
  engine::GameObject* original = engine::Resources::Load(collection::kDeckCardTemplate);
  ASSERT_NE(original, nullptr);
  auto& tile = *engine::Object::Instantiate(*original).GetComponent<DeckCard>();
  tile.SetCardID(GetParam().cardId);
  EXPECT_EQ(tile.gameObject().name(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Ids, TileName,
                         ::testing::Values(NameCase{7, "DeckCard07"}, NameCase{12, "DeckCard12"},
                                           NameCase{123, "DeckCard123"}),
                         testsupport::PrintedName());

// Cards revealed at the blacksmith since the last visit wear the badge until placed or tapped; the
// save forgets them once the tiles are built.
TEST_F(DeckScreenTest, NewCardsWearTheirBadgeUntilPlacedOrTapped) {
  LocalSaveData::LocalData().SetNewCardsID({2, 3});
  OwnCards({{1, 4}, {2, 4}, {3, 4}}, Decks(Empty()));
  OpenScreen();
  EXPECT_TRUE(LocalSaveData::LocalData().NewCardsID().empty());
  EXPECT_FALSE(Shown(ShownInCollection(1)->NewText()));
  ASSERT_TRUE(Shown(ShownInCollection(2)->NewText()));
  ASSERT_TRUE(Shown(ShownInCollection(3)->NewText()));

  Tap(ShownInCollection(2)->gameObject());
  EXPECT_FALSE(Shown(ShownInCollection(2)->NewText()));
  Tap(ShownInCollection(3)->gameObject());
  Tap(*engine::GameObject::Find("UseCardButton"));
  EXPECT_EQ(SlotTile(0)->CardID(), 3);
  EXPECT_FALSE(Shown(SlotTile(0)->NewText()));
}

// ---- the deck's figures and the backgrounds --------------------------------------------------------

// The first shipped cards that cost 2, 3 and 4 action points.
std::vector<int> CardsCosting(std::vector<int> costs) {
  std::vector<int> ids;
  for (int cost : costs)
    for (int id = 1; id < 100; ++id)
      if (const CardModel* card = FindCardModel(id); card && card->apCost() == cost) {
        ids.push_back(id);
        break;
      }
  return ids;
}

TEST_F(DeckScreenTest, ThreeFilledPositionsShowThreeOfTenAndTheCostOverTen) {
  const std::vector<int> cards = CardsCosting({2, 3, 4});
  ASSERT_EQ(cards.size(), 3u) << "the content has no cards costing 2, 3 and 4";
  OwnCards({{cards[0], 1}, {cards[1], 1}, {cards[2], 1}}, Decks({cards[0], -1, cards[1], -1, cards[2], -1, -1, -1, -1, -1}));
  OpenScreen();
  EXPECT_EQ(View().cardsAmount->text(), "3/10");
  EXPECT_EQ(View().manaCost->text(), "0.9");
  EXPECT_EQ(View().deckName->text(), "Deck 1");
}

struct BackgroundCase {
  const char* name;
  int cards;  // different cards, four copies each, none in the deck
  int rows;   // rows beyond the first
  friend void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }
};

class CollectionBackground : public DeckScreenTest, public ::testing::WithParamInterface<BackgroundCase> {};

// Every card has four tiles, three of them hidden: only the shown ones take rows.
TEST_P(CollectionBackground, GrowsWithTheRowsOfShownTiles) {
  const BackgroundCase& c = GetParam();
  std::vector<std::pair<int, int>> owned;
  for (int id = 1; id <= c.cards; ++id) owned.emplace_back(id, 4);
  OwnCards(owned, Decks(Empty()));
  OpenScreen();
  const int start = View()._cardBgStartHeight;
  ASSERT_GT(start, 0);
  const int cell = static_cast<int>(Model()->CardsGrid()->cellHeight);
  EXPECT_EQ(View().cardBgs.front()->height(), start + c.rows * cell);
}

INSTANTIATE_TEST_SUITE_P(Rows, CollectionBackground,
                         ::testing::Values(BackgroundCase{"OneRow", 4, 0}, BackgroundCase{"TwoRows", 5, 1},
                                           BackgroundCase{"ThreeRows", 9, 2}),
                         testsupport::PrintedName());

// ---- the card options ------------------------------------------------------------------------------

struct OptionsCase {
  const char* name;
  int level;
  bool inSlot;  // the tapped tile sits in a deck slot, not in the collection
  bool diamonds;
  bool upgrade;
  int height;
  friend void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }
};

class CardOptions : public DeckScreenTest, public ::testing::WithParamInterface<OptionsCase> {};

// The player owns copies enough for any upgrade: what limits it is the level.
TEST_P(CardOptions, PricesTheNextLevelAndSizesTheBoxes) {
  const OptionsCase& c = GetParam();
  OwnCards({{kCommon, 5000}}, Decks({kCommon, -1, -1, -1, -1, -1, -1, -1, -1, -1}), c.level);
  OpenScreen();
  DeckCard* tile = c.inSlot ? SlotTile(0) : ShownInCollection(kCommon);
  ASSERT_NE(tile, nullptr);
  Tap(tile->gameObject());
  CardOptionsHandler& options = Options();
  ASSERT_TRUE(Shown(options.cardOptions.Get()));

  EXPECT_EQ(Shown(options.upgradeContainer.Get()), c.upgrade);
  EXPECT_EQ(Shown(options.detailsContainer.Get()), !c.upgrade);
  for (auto& use : options.useObjs) EXPECT_EQ(Shown(use.Get()), !c.inSlot);
  EXPECT_EQ(options.bgSprite->height(), c.height);
  if (c.upgrade) {
    const auto entry = LocalGameData::MetaData().CardUpgradeAt(c.level);
    ASSERT_TRUE(entry);
    EXPECT_EQ(Shown(options.diamondIcon.Get()), c.diamonds);
    EXPECT_EQ(Shown(options.goldIcon.Get()), !c.diamonds);
    EXPECT_EQ(options.upgradeCostLabel->text(), std::to_string(c.diamonds ? entry->Diamond : entry->Gold));
  }
  // A second tap on the same tile (the enlarged card lies over it) closes the popup.
  ui::Camera::Click(ui::Screen::WorldToScreen(tile->transform().position()));
  Step(2);
  EXPECT_FALSE(Shown(options.cardOptions.Get()));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CardOptions,
    ::testing::Values(OptionsCase{"Level7InTheCollection", 7, false, false, true, 650},
                      OptionsCase{"Level8InTheCollection", 8, false, true, true, 650},
                      OptionsCase{"Level9InTheCollection", 9, false, false, true, 650},
                      OptionsCase{"Level28InTheCollection", 28, false, true, true, 650},
                      OptionsCase{"Level29InTheCollection", 29, false, false, false, 630},
                      OptionsCase{"Level7InASlot", 7, true, false, true, 565},
                      OptionsCase{"Level8InASlot", 8, true, true, true, 565},
                      OptionsCase{"Level9InASlot", 9, true, false, true, 565},
                      OptionsCase{"Level28InASlot", 28, true, true, true, 565},
                      OptionsCase{"Level29InASlot", 29, true, false, false, 545}),
    testsupport::PrintedName());

// Tables that stop short of a card's level price no upgrade: the details box shows instead.
TEST_F(DeckScreenTest, ALevelWithoutAnUpgradeEntryShowsNoUpgradeBox) {
  BalanceTables(20);
  OwnCards({{kCommon, 5000}}, Decks(Empty()), 24);
  OpenScreen();
  Tap(ShownInCollection(kCommon)->gameObject());
  EXPECT_FALSE(Shown(Options().upgradeContainer.Get()));
  EXPECT_TRUE(Shown(Options().detailsContainer.Get()));
  EXPECT_EQ(Options().bgSprite->height(), 630);
}

TEST_F(DeckScreenTest, TappingAnotherTileMovesThePopupThere) {
  OwnCards({{1, 4}, {2, 4}}, Decks(Empty()));
  OpenScreen();
  Tap(ShownInCollection(1)->gameObject());
  Tap(ShownInCollection(2)->gameObject());
  EXPECT_TRUE(Shown(Options().cardOptions.Get()));
  EXPECT_EQ(Options().selectedDeckCard.Get(), ShownInCollection(2));
}

// ---- edits across a deck section ---------------------------------------------------------------------

// A card upgrade's reply (or a rename's) carries the service's decks, which lack what the player
// placed since the screen opened.
TEST_F(DeckScreenTest, ADeckSectionParsedWhileTheScreenIsOpenKeepsTheUnsentPositions) {
  const std::vector<int> first = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
  OwnCards({{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}}, Decks(first));
  OpenScreen();
  Tap(ShownInCollection(10)->gameObject());
  Tap(*engine::GameObject::Find("UseCardButton"));
  ASSERT_EQ(SlotTile(9)->CardID(), 10);

  // The service's copy, renamed and with one more owned card, but without card 10 in place.
  std::vector<std::pair<int, int>> owned;
  for (int id = 1; id <= 12; ++id) owned.emplace_back(id, 4);
  auto decks = Decks(first);
  OwnCards(owned, decks);
  Step(2);
  const auto& shown = LocalGameData::DeckData().Decks()[0].deckCardsId;
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(SlotTile(i)->CardID(), shown[static_cast<std::size_t>(i)]);
  EXPECT_EQ(deck_edits::ChangedDecks(LocalGameData::DeckData().Decks(), Model()->ReferenceInitialDataDecks),
            std::vector<int>{0})
      << "leaving still sends the deck";
}

TEST_F(DeckScreenTest, APositionTheServiceChangedOnItsOwnIsShownInItsSlot) {
  OwnCards({{1, 4}, {2, 4}, {3, 4}}, Decks({1, 2, -1, -1, -1, -1, -1, -1, -1, -1}));
  OpenScreen();
  OwnCards({{1, 4}, {2, 4}, {3, 4}}, Decks({1, 3, -1, -1, -1, -1, -1, -1, -1, -1}));
  Step(2);
  EXPECT_EQ(SlotTile(1)->CardID(), 3);
  EXPECT_EQ(ShownInCollection(2)->AmountText(), "4");
}

// ---- selection mode ----------------------------------------------------------------------------------

TEST_F(DeckScreenTest, InSelectionModeASlotWithTheSameCardIgnoresTheTapAndAnotherSwaps) {
  OwnCards({{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}, Decks({1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  OpenScreen();
  Tap(ShownInCollection(6)->gameObject());
  Tap(*engine::GameObject::Find("UseCardButton"));
  ASSERT_TRUE(Controller().canAllocateCard);
  EXPECT_EQ(Model()->SelectedCards().size(), 4u);
  for (auto* slotButton : {Controller().slotsBtn[0].Get(), Controller().slotsBtn[9].Get()})
    EXPECT_TRUE(slotButton->isEnabled());
  EXPECT_EQ(SlotTile(0)->ThisAnimator->currentState(), "CardShake");

  Tap(*Controller().slots[3].Get());
  EXPECT_EQ(SlotTile(3)->CardID(), 6);
  EXPECT_EQ(LocalGameData::DeckData().Decks()[0].deckCardsId[3], 6);
  Tap(*Controller().slots[3].Get());
  EXPECT_EQ(Model()->SelectedCards().size(), 3u) << "a slot holding the card takes no other copy";

  // A tap outside the cards ends the selection: the returned card 2 shows its copies again.
  Tap(*engine::GameObject::Find("Background"));
  EXPECT_FALSE(Controller().canAllocateCard);
  EXPECT_EQ(ShownInCollection(2)->AmountText(), "3");
  EXPECT_EQ(ShownInCollection(6)->AmountText(), "3");
  EXPECT_FALSE(Controller().slotsBtn[0]->isEnabled());
}

}  // namespace
}  // namespace collectiontest
