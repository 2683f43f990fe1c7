// The draw pile and hand: the cyclic pile and its preview, taps and the automatic draw against the
// meter, discards, cost changes, chosen draws, decks with empty places and unknown ids, the
// description shown while a card is dragged, the history strip of the opponent's cards, and the
// first play's deck from the tutorial.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/battle/hand_fixture.h"
#include "tests/support/param_names.h"
#include "foundation/local_save/local_save_data.h"
#include "tutorial/tutorial_manager.h"
#include "platform/ui/grid.h"

namespace battletest {
namespace {

// Nine cards told apart by id.
const std::vector<int> kNine = {1, 2, 4, 6, 9, 10, 14, 18, 19};

// Adds what the shared hand fixture lacks: a slot emptied without a play, the preview's sprite
// name, and a press and release on a slot. The parameterised suites below derive from it, so they
// use the same helpers.
class Hand : public HandTest {
 protected:
  // Frees hand slot `k` as a discard does.
  void Free(BattleClient& c, int k) {
    // The slot's reference is reset along with the destroy, so the slot counts as free straight
    // away. The step afterwards lets the clients run a frame on the emptied hand before a test
    // goes on.
    c([&] {
      DeckManager& deck = *DeckManager::Find();
      engine::Object::Destroy(deck.handCards[static_cast<std::size_t>(k)].Get());
      deck.handCards[static_cast<std::size_t>(k)].Reset();
    });
    StepAll();
  }
  // An inactive preview answers "(hidden)" whatever sprite name it still holds, so a leftover name
  // cannot pass for a shown card.
  std::string Preview(BattleClient& c) {
    return c([] {
      ui::Sprite* preview = DeckManager::Find()->nextCardSprite.Get();
      return preview->gameObject().activeSelf() ? preview->spriteName : std::string("(hidden)");
    });
  }
  static std::string SpriteOf(int cardId) { return "card" + std::to_string(cardId); }
  void Tap(BattleClient& c, int k) {
    // The position comes from the slot, not from a card, because the slots tapped here are free.
    // Press and release share one point with no frame or move between them, which keeps this a tap
    // and not a drag.
    engine::Vector2 at = c([k] { return ui::Camera::ScreenCenterOf(*DeckManager::Find()->cardsSlots[k].Get()); });
    c([at] {
      engine::InputFeed::MouseDown(0, at);
      engine::InputFeed::MouseUp(0, at);
    });
    StepAll(2);
  }
};

// The pile is shuffled, so its order is read once after the deal and serves as the reference for
// the hand, the preview and the later draws.
TEST_F(Hand, ANineCardPileDealsItsFirstFiveShowsTheSixthAndCyclesBackToTheFirst) {
  account_.deck = kNine;
  BattleClient& c = Solo();
  const std::vector<int> pile = PileIds(c);
  ASSERT_EQ(pile.size(), 9u);
  std::vector<int> sorted = pile;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, kNine) << "the pile is the deck, shuffled";
  EXPECT_EQ(HandIds(c), std::vector<int>(pile.begin(), pile.begin() + 5));
  EXPECT_EQ(Preview(c), SpriteOf(pile[5]));
  // Entries 0 to 4 are in the hand, so the draws go on with 5, 6, 7, 8 and then wrap to 0. The
  // preview runs one ahead: after entry 8 is drawn it shows (8 + 1) % 9 = 0, the first card again.
  // Slot 2 is freed before each draw so that the new card has one place to land.
  for (int entry : {5, 6, 7, 8, 0}) {
    Free(c, 2);
    c([] { DeckManager::Find()->DrawNextCard(-1, false, nullptr, true); });
    ASSERT_NE(InHand(c, 2), nullptr);
    EXPECT_EQ(InHand(c, 2)->CardID(), pile[entry]) << "entry " << entry;
    EXPECT_EQ(Preview(c), SpriteOf(pile[(entry + 1) % 9]));
  }
}

// A deck as the account stores it, where -1 marks an empty place, and the number of cards that
// should reach the pile.
struct DeckCase {
  std::string what;
  std::vector<int> deck;
  std::size_t pile;
  bool error;  // one error logged, naming the id
  friend void PrintTo(const DeckCase& c, std::ostream* os) { *os << c.what; }
};

class DeckPlaces : public Hand, public ::testing::WithParamInterface<DeckCase> {};

TEST_P(DeckPlaces, JoinThePileOnlyWithATemplateAndAnEmptyPileDealsNothing) {
  account_.deck = GetParam().deck;
  BattleClient& c = Solo();
  EXPECT_EQ(PileIds(c).size(), GetParam().pile);
  // Counts the error entries that name card 999, so an unrelated error does not matter and a
  // second report of the same id fails the test.
  int errors = 0;
  for (const auto& e : c.log->Entries())
    errors += e.level == engine::LogLevel::Error && e.text.find("card 999") != std::string::npos ? 1 : 0;
  EXPECT_EQ(errors, GetParam().error ? 1 : 0);
  const auto hand = HandIds(c);
  // Even a pile of two leaves no slot free, because dealing cycles through it: five slots take its
  // cards in turn. With an empty pile all five stay at -1.
  EXPECT_EQ(std::count(hand.begin(), hand.end(), -1), GetParam().pile == 0 ? 5 : 0);
  if (GetParam().pile == 0) {
    EXPECT_EQ(Preview(c), "(hidden)");
    SetPoints(c, 5);
    Tap(c, 0);
    // Six seconds is longer than the automatic draw's delay, so the timer has had its chance. The
    // points must still read 5, which shows that the failed tap cost nothing.
    StepSeconds(6);
    EXPECT_EQ(InHand(c, 0), nullptr) << "neither a tap nor the timer deals from an empty pile";
    EXPECT_FLOAT_EQ(Points(c), 5.f);
  }
}

// In the first case two of four places are -1, which leaves 2 cards and no error. In the second,
// 999 has no template, so 18 and 6 remain and one error is logged.
INSTANTIATE_TEST_SUITE_P(Cases, DeckPlaces,
                         ::testing::Values(DeckCase{"empty places", {-1, 18, -1, 6}, 2, false},
                                           DeckCase{"an unknown id", {18, 999, 6}, 2, true},
                                           DeckCase{"only empty places", {-1, -1, -1}, 0, false}),
                         testsupport::PrintedName());

struct DrawCase {
  std::string what;
  float points;
  bool tap;         // a tap on the free slot, else the automatic draw falls due
  bool dealt;
  float after;
  friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.what; }
};

class Draw : public Hand, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Draw, ATapNeedsAndTakesAPointTheTimerNeither) {
  account_.deck = kNine;
  BattleClient& c = Solo();
  Free(c, 3);
  SetPoints(c, GetParam().points);
  // Building the client and dealing has already used up time. Restarting the count here makes the
  // 5.1 seconds below long enough for the timer, and keeps a tap case from being filled by the
  // timer instead.
  c([] { DeckManager::Find()->timeToDraw = 0; });
  if (GetParam().tap) {
    Tap(c, 3);
  } else {
    StepSeconds(5.1);
  }
  EXPECT_EQ(InHand(c, 3) != nullptr, GetParam().dealt);
  EXPECT_NEAR(Points(c), GetParam().after, 1e-5);
}

// 0.9 and 1 point sit on either side of the price of a tap: 0.9 is refused and kept, 1 goes to 0,
// and 4 goes to 3. The timer deals at 0.9 and leaves it untouched.
INSTANTIATE_TEST_SUITE_P(Cases, Draw,
                         ::testing::Values(DrawCase{"tap at 0.9 points", 0.9f, true, false, 0.9f},
                                           DrawCase{"tap at 1 point", 1.f, true, true, 0.f},
                                           DrawCase{"tap at 4 points", 4.f, true, true, 3.f},
                                           DrawCase{"timer at 0.9 points", 0.9f, false, true, 0.9f}),
                         testsupport::PrintedName());

struct DeferredCase {
  std::string what;
  float points;
  bool dealtAtOnce;
  friend void PrintTo(const DeferredCase& c, std::ostream* os) { *os << c.what; }
};

class DeferredDraw : public Hand, public ::testing::WithParamInterface<DeferredCase> {};

// The automatic draw falls due with a full hand: the next card played deals at once when a
// point is there (and takes none); otherwise the next draw waits a full delay.
TEST_P(DeferredDraw, FollowsTheNextPlayedCardWhenAPointIsThere) {
  // A copy of card 18 that costs nothing, so playing it leaves the meter alone and any change in
  // points would come from the draw. It must be added before the client is made, since a client
  // registers the added cards when it is created.
  backend::Json free = ContentCard(18);
  free["cardID"] = 92;
  free["model"]["defaultApCost"] = 0;
  AddCard(free);
  account_.deck = std::vector<int>(9, 92);
  BattleClient& c = Solo();
  // The hand is full, so the timer runs out with no slot to fill and the due draw is remembered in
  // autoDrawCall.
  StepSeconds(5.5);
  ASSERT_TRUE(c([] { return DeckManager::Find()->autoDrawCall; }));
  SetPoints(c, GetParam().points);
  DragToSlot(c, 0, 2, 0);
  EXPECT_EQ(InHand(c, 0) != nullptr, GetParam().dealtAtOnce);
  EXPECT_NEAR(Points(c), GetParam().points, 1e-5) << "the deferred draw takes no point";
  if (!GetParam().dealtAtOnce) {
    // 4.4 seconds after the play the slot is still free, and 4.4 + 0.7 = 5.1 seconds is past the
    // delay. The two checks bracket the draw, so a timer that was not restarted by the play would
    // fail the first.
    StepSeconds(4.4);
    EXPECT_EQ(InHand(c, 0), nullptr);
    StepSeconds(0.7);
    EXPECT_NE(InHand(c, 0), nullptr) << "the next automatic draw, a full delay later";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeferredDraw,
                         ::testing::Values(DeferredCase{"at 2 points", 2.f, true},
                                           DeferredCase{"at 0.5 points", 0.5f, false}),
                         testsupport::PrintedName());

// Dealt cards stay in the pile, so it holds nine entries at the start. If 18 is drawn, seven 6s
// remain; if 6 is drawn, two 18s remain. Hand slots that held the discarded id become free.
TEST_F(Hand, ARandomDiscardFromThePileTakesEveryCopyInThePileAndTheHand) {
  account_.deck = {18, 18, 6, 6, 6, 6, 6, 6, 6};
  BattleClient& c = Solo();
  // The drawn id is whichever the pile's random entry holds; both ids go wholly either way.
  c([] { DeckManager::Find()->DiscardCard(false, -1); });
  StepAll();
  const auto pile = PileIds(c);
  ASSERT_FALSE(pile.empty());
  const int kept = pile[0];
  EXPECT_EQ(std::count(pile.begin(), pile.end(), kept), static_cast<long>(pile.size())) << "one id is gone";
  for (int id : HandIds(c)) EXPECT_TRUE(id == -1 || id == kept);
  EXPECT_TRUE(Deck(c).UsedCardsIds().empty()) << "a discard is not a play";
}

// Every card has the same id, so one discard by id empties all five slots. The second call then
// meets an empty hand and must change nothing.
TEST_F(Hand, DiscardsFromTheHandLeaveThePileAndAnEmptyHandDiscardsNothing) {
  account_.deck = std::vector<int>(9, 18);
  BattleClient& c = Solo();
  c([] { DeckManager::Find()->DiscardCard(true, -1); });
  StepAll();
  EXPECT_EQ(HandIds(c), std::vector<int>(5, -1));
  EXPECT_EQ(PileIds(c).size(), 9u);
  c([] { DeckManager::Find()->DiscardCard(true, -1); });
  StepAll();
  EXPECT_EQ(PileIds(c).size(), 9u);
}

TEST_F(Hand, AChosenDrawOfACardOutsideThePileKeepsTheSlotFree) {
  account_.deck = std::vector<int>(9, 18);
  BattleClient& c = Solo();
  Free(c, 0);
  SetPoints(c, 5);
  // The pile holds only 18s, so asking for 6 finds no entry, leaves the slot free and logs a
  // warning. The same call with 18 then fills the slot, which shows that the missing id was the
  // cause.
  c([] { DeckManager::Find()->DrawNextCard(6, true, nullptr, false); });
  EXPECT_EQ(InHand(c, 0), nullptr);
  EXPECT_TRUE(c.log->Contains(engine::LogLevel::Warning, "CARD NOT FOUND..."));
  c([] { DeckManager::Find()->DrawNextCard(18, true, nullptr, false); });
  ASSERT_NE(InHand(c, 0), nullptr);
  EXPECT_FLOAT_EQ(Points(c), 5.f) << "a chosen draw takes no point";
}

// The amount is subtracted from the cost, so a negative one raises it. The result stays within 0
// and 10: 1 - 2 gives 0, 1 + 3 gives 4, and 1 + 20 gives 10.
struct CostChangeCase {
  std::string what;
  int amount;
  int cost;  // of every card of cost 1 in the hand afterwards
  friend void PrintTo(const CostChangeCase& c, std::ostream* os) { *os << c.what; }
};

class HandCost : public Hand, public ::testing::WithParamInterface<CostChangeCase> {};

TEST_P(HandCost, ChangesEveryCardOfTheHandWithinNothingToTen) {
  account_.deck = std::vector<int>(9, 41);  // cost 1
  BattleClient& c = Solo();
  c([] { DeckManager::Find()->ChangeAllHandAPCost(GetParam().amount); });
  for (int k = 0; k < 5; ++k) EXPECT_EQ(InHand(c, k)->apCost(), GetParam().cost);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandCost,
                         ::testing::Values(CostChangeCase{"lowered by 2", 2, 0}, CostChangeCase{"raised by 3", -3, 4},
                                           CostChangeCase{"raised by 20", -20, 10}),
                         testsupport::PrintedName());

TEST_F(Hand, TheDescriptionShowsWhileACardIsDraggedAndClosesWhenTheTouchEnds) {
  account_.deck = std::vector<int>(9, 19);  // damage and a condition
  BattleClient& c = Solo();
  CardModel* card = InHand(c, 0);
  const engine::Vector2 from = CenterOf(c, card->gameObject());
  c([from] { engine::InputFeed::MouseDown(0, from); });
  StepAll();
  // The pointer has to move away from the press for this to be a drag; the release below is at the
  // same moved point.
  c([from] { engine::InputFeed::MouseMove(from + engine::Vector2{0, 60}); });
  StepAll();
  c([&] {
    DeckManager& deck = *DeckManager::Find();
    EXPECT_TRUE(deck.descriptionBox->activeSelf());
    EXPECT_EQ(deck.cardTitle->text(), card->cardName());
    // The box may hold more rows than the card has effects, so the active ones are counted and
    // must match the card's effect list.
    std::size_t rows = 0;
    for (const auto& row : deck.effectObjs) rows += row->activeSelf() ? 1 : 0;
    EXPECT_EQ(rows, card->cardEffectDatas.size());
    EXPECT_FALSE(deck.effectValues[0]->text().empty());
  });
  c([from] { engine::InputFeed::MouseUp(0, from + engine::Vector2{0, 60}); });
  StepAll(2);
  EXPECT_FALSE(c([] { return DeckManager::Find()->descriptionBox->activeSelf(); }));
}

// Icons are named by a running number from 0000. Ten fit; the eleventh, 0010, removes 0000 to
// 0004, which leaves 10 - 5 + 1 = 6 icons, oldest first.
TEST_F(Hand, TheEleventhHistoryIconDropsTheFiveOldest) {
  account_.deck = std::vector<int>(9, 18);
  BattleClient& c = Solo();
  auto icons = [&] {
    return c([] {
      std::vector<std::string> names;
      // A destroyed icon can still be in the grid's child list, so it is skipped and the names are
      // those of live icons.
      for (auto* t : DeckManager::Find()->historyGrid->GetChildList())
        if (!t->gameObject().IsDestroyed()) names.push_back(t->gameObject().name());
      return names;
    });
  };
  for (int i = 0; i < 10; ++i) {
    c([i] { DeckManager::Find()->RpcShowCardToOponent(1 + i); });
    StepSeconds(0.9);
  }
  EXPECT_EQ(icons().size(), 10u);
  c([] { DeckManager::Find()->RpcShowCardToOponent(18); });
  StepSeconds(0.9);
  EXPECT_EQ(icons(), (std::vector<std::string>{"0005", "0006", "0007", "0008", "0009", "0010"}));
}

// Zero, a negative id and one far above the content's ids cover both ends of the range.
TEST_F(Hand, AnOpponentsCardOutsideTheCatalogueShowsNothing) {
  account_.deck = std::vector<int>(9, 18);
  BattleClient& c = Solo();
  for (int id : {0, -3, 4000}) c([id] { DeckManager::Find()->RpcShowCardToOponent(id); });
  StepSeconds(1);
  EXPECT_TRUE(c([] { return DeckManager::Find()->historyGrid->GetChildList().empty(); }));
}

// Parts 3 and 4 lie on either side of the point where the hand starts to deal for itself; part 10
// is well past it.
struct TutorialCase {
  std::string what;
  int part;
  bool dealt;
  friend void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.what; }
};

class FirstPlay : public Hand, public ::testing::WithParamInterface<TutorialCase> {};

// In the first play the pre-match deals nothing: the hand starts itself once its scene runs,
// with the tutorial's deck, only past the parts whose scripts deal their own cards.
TEST_P(FirstPlay, TakesTheTutorialsDeckPastTheScriptedParts) {
  // The account's own deck is all 18s, so a hand that wrongly took it would not match the
  // tutorial's cards. The client is made here without Solo(), which would deal before the tutorial
  // part is set.
  account_.firstPlay = true;
  account_.deck = std::vector<int>(9, 18);
  AddHero(StillHero(kStill));
  BattleClient& c = AddClient("solo");
  c([] {
    LocalSaveData::TutorialData().SetTutorialPart(GetParam().part);
    TutorialManager::Instance()->controller->Init();
  });
  Deal(c);
  StepSeconds(0.5);
  std::vector<int> pile = PileIds(c);
  std::sort(pile.begin(), pile.end());
  std::vector<int> tutorial = c([] { return TutorialManager::Instance()->controller->initialCards; });
  // Both lists are sorted because the comparison is about which cards are in the pile, not their
  // order.
  std::sort(tutorial.begin(), tutorial.end());
  EXPECT_EQ(pile, GetParam().dealt ? tutorial : std::vector<int>{});
  EXPECT_EQ(HandIds(c) == std::vector<int>(5, -1), !GetParam().dealt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstPlay,
                         ::testing::Values(TutorialCase{"part 3", 3, false}, TutorialCase{"part 4", 4, true},
                                           TutorialCase{"part 10", 10, true}),
                         testsupport::PrintedName());

}  // namespace
}  // namespace battletest
