// Card play as a player does it: a card dragged from the hand and released over a slot through
// the engine's input; the cost checked against the points not held back by cards still acting,
// paid when the card's actions end; the target checks of targetable and instant cards; the cost
// label's colours; a persistent card; a computer opponent's card.

#include <gtest/gtest.h>

#include "battle/effects/visual_effect.h"
#include "battle/heroes/hero_model.h"
#include "battle/widgets/action_card_visual.h"
#include "platform/ui/collider.h"
#include "tests/battle/hand_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

// Plays cards and reads the outcome from the hand, the list of used cards, the meter and the
// slots' highlights. Each test fills the deck with nine copies of one card, so that whatever lies
// at a hand index is known, and does so, along with adding cards of its own, before the client is
// made. A typical test then sets the points, drops a card and steps time until the card's actions
// have ended; up to that moment the cost is reserved but the shown points stay as they were.
constexpr int kStrike = 18;     // targetable, enemy, any slot, cost 2, 90 damage
constexpr int kFrontStrike = 10;  // targetable, enemy front row, cost 3
constexpr int kBackBlast = 5;   // instant, enemy back row, cost 4
constexpr int kAnyStrike = 24;  // targetable, team type ALL, cost 5
constexpr int kArmour = 13;     // equipment, targetable, ally, cost 5
constexpr int kMeteor = 12;     // instant, enemy side, cost 6
constexpr int kLasting = 91;    // the test's own: card 18 with a persistent effect
constexpr int kSlowStrike = 90;  // the test's own: cost 4, two strike actions a second apart

// Adds the probes for a refused payment and a lit slot, and a card that acts long enough for
// another to be dropped meanwhile.
class CardPlay : public HandTest {
 protected:
  // The meter's refusal shows its warning text: hidden before, shown after a refused payment.
  void HideWarning(BattleClient& c) {
    c([] { ActionPointsHandler::instance()->noEnergyLabel->gameObject().SetActive(false); });
  }
  // Whether the slot shows a card's highlight, helpful or harmful.
  bool Lit(BattleClient& c, int team, int slot) {
    return c([&] {
      const Slot* s = SlotOn(c, team, slot);
      for (const auto& fx : {s->cardFeedback, s->negativeCardFeedback})
        if (fx && fx->activeSelf()) return true;
      return false;
    });
  }
  bool Warned(BattleClient& c) {
    return c([] { return ActionPointsHandler::instance()->noEnergyLabel->gameObject().activeSelf(); });
  }
  void AddSlowStrike() {
    backend::Json card = ContentCard(kStrike);
    card["cardID"] = kSlowStrike;
    card["model"]["defaultApCost"] = 4;
    // The copied action with order 1 and the delay of one second keep the card acting for about a
    // second, during which its cost of 4 stays reserved.
    backend::Json second = card["actions"][0];
    second["order"] = 1;
    card["actions"].push_back(second);
    card["actionHandler"]["delayBetweenActions"] = 1.0;
    AddCard(card);
  }
};

TEST_F(CardPlay, ADraggedCardStrikesTheHeroItIsReleasedOverAndPaysWhenItsActionsEnd) {
  account_.deck = std::vector<int>(9, kStrike);
  BattleClient& c = Solo();
  SetPoints(c, 5);
  HeroModel* target = HeroOn(c, 2, 1);
  ASSERT_NE(target, nullptr);
  const int before = target->hp();
  DragToSlot(c, 0, 2, 1);
  StepSeconds(1);
  EXPECT_EQ(target->hp(), before - 90);
  EXPECT_FLOAT_EQ(Points(c), 3.f);
  EXPECT_EQ(Deck(c).UsedCardsIds(), std::vector<int>{kStrike});
  EXPECT_EQ(InHand(c, 0), nullptr) << "the played card's slot is free";
  // Counts the live card views: if the played one had faded without being destroyed, there would
  // be 5.
  EXPECT_EQ(c([] { return engine::Object::FindObjectsOfType<CardViewController>().size(); }), 4u)
      << "the played card is gone after its fade";
}

struct DropCase {
  std::string what;
  int card;
  float points;
  int team, slot;        // where the card is released (team 0: over no slot)
  bool deadTarget;       // the hero there is dead
  // A refused play must leave the points and the hand as they were; warned is set only where the
  // points fall short.
  bool played;
  bool warned;           // the meter shows its refusal
  friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.what; }
};

class Drop : public CardPlay, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, IsPlayedOrSentBackToItsSlotWithEveryHighlightOff) {
  const DropCase& p = GetParam();
  account_.deck = std::vector<int>(9, p.card);
  BattleClient& c = Solo();
  SetPoints(c, p.points);
  HideWarning(c);
  // Done before the drag, so the target check meets a hero already dead.
  if (p.deadTarget) c([&] { HeroOn(c, p.team, p.slot)->SetIsDead(true); });
  CardModel* card = InHand(c, 0);
  ASSERT_NE(card, nullptr);
  engine::Vector2 to = CenterOf(c, card->gameObject()) + engine::Vector2{0, 300};  // over the board's middle
  if (p.team != 0) to = CenterOf(c, SlotOn(c, p.team, p.slot)->gameObject());
  // Read now, because a played card's object can be gone by the time the points are checked.
  const int cost = card->apCost();
  Drag(c, CenterOf(c, card->gameObject()), to);
  // Long enough for a played card to finish and pay, and for a refused one to travel back.
  StepSeconds(2.5);
  EXPECT_EQ(Deck(c).UsedCardsIds().size(), p.played ? 1u : 0u);
  EXPECT_EQ(Warned(c), p.warned);
  if (!p.played) {
    ASSERT_EQ(InHand(c, 0), card) << "the card is back in its slot";
    EXPECT_EQ(c([&] { return card->transform().localPosition; }), engine::Vector3::Zero());
    EXPECT_FLOAT_EQ(Points(c), p.points) << "nothing is spent on a refused play";
  } else {
    EXPECT_NEAR(Points(c), p.points - static_cast<float>(cost), 1e-5) << "paid once its actions ended";
  }
  // Both grids are looked at in full, since a drag may light slots other than the one it ends on.
  for (int team : {1, 2})
    for (int s = 0; s < 6; ++s)
      EXPECT_FALSE(Lit(c, team, s)) << "team " << team << " slot " << s;
}

// The limit is inclusive: 3 points pay a cost of 3, 2.9 do not. The front-row card is refused on
// slot 4, outside its selection, while the card of team type ALL is played on slot 2 although that
// lies outside its own. An instant card is played even over a dead hero, as its targets do not
// come from the slot it is released on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drop,
    ::testing::Values(DropCase{"cost 3 at 2.9 points", kFrontStrike, 2.9f, 2, 0, false, false, true},
                      DropCase{"cost 3 at 3 points", kFrontStrike, 3.f, 2, 0, false, true, false},
                      DropCase{"over no slot", kStrike, 5.f, 0, 0, false, false, false},
                      DropCase{"targetable on a dead hero", kStrike, 5.f, 2, 1, true, false, false},
                      DropCase{"targetable outside its selection", kFrontStrike, 5.f, 2, 4, false, false, false},
                      DropCase{"enemy card on the own side", kStrike, 5.f, 1, 0, false, false, false},
                      DropCase{"team type all outside its selection", kAnyStrike, 5.f, 2, 2, false, true, false},
                      DropCase{"instant on a dead hero", kBackBlast, 5.f, 2, 0, true, true, false}),
    testsupport::PrintedName());

// The fault mended: a card pays only when its actions end, and until then its cost is held back
// from every check, so a second card cannot spend the same points.
TEST_F(CardPlay, ASecondCardDroppedWhileTheFirstActsSeesOnlyThePointsNotHeldBack) {
  AddSlowStrike();
  account_.deck = std::vector<int>(9, kSlowStrike);
  BattleClient& c = Solo();
  // 6 points less the 4 reserved by the first card leave 2 for the second, which costs 4.
  SetPoints(c, 6);
  HideWarning(c);
  std::vector<int> reported;
  c([&] { Meter(c).OnAPGained += [&reported](int n) { reported.push_back(n); }; });
  DragToSlot(c, 0, 2, 0);
  EXPECT_FLOAT_EQ(Points(c), 6.f) << "the shown points change only when the card pays";
  EXPECT_NEAR(c([] { return ActionPointsHandler::instance()->AvailableAP(); }), 2.f, 1e-5);
  DragToSlot(c, 1, 2, 1);
  EXPECT_TRUE(Warned(c)) << "the second card is refused with the meter's warning";
  EXPECT_NE(InHand(c, 1), nullptr) << "and goes back to its slot";
  EXPECT_EQ(Deck(c).UsedCardsIds(), std::vector<int>{kSlowStrike});
  // Covers both strikes, a second apart; the card then pays, 6 - 4 = 2, and its reservation is
  // released.
  StepSeconds(2);
  EXPECT_NEAR(Points(c), 2.f, 1e-5);
  EXPECT_EQ(reported.size(), 1u) << "one change of the meter, when the card paid";
  EXPECT_EQ(c([] { return ActionPointsHandler::instance()->ReservedAP(); }), 0);
}

TEST_F(CardPlay, ACardHeldBackByAnotherIsGreyUntilThePointsAreFree) {
  AddSlowStrike();
  account_.deck = std::vector<int>(9, kSlowStrike);
  BattleClient& c = Solo();
  SetPoints(c, 8);
  auto tint = [&](int k) {
    // One channel is enough, since grey lowers red along with the others.
    return c([&] { return InHand(c, k)->GetComponent<CardViewController>()->cardVisualSprite->color().r; });
  };
  const float white = tint(1);
  DragToSlot(c, 0, 2, 0);
  EXPECT_FLOAT_EQ(tint(1), white) << "8 points less 4 held back still pay a card of 4";
  DragToSlot(c, 1, 2, 1);
  // Card 1 has been played by now, so the test looks at card 2.
  EXPECT_LT(tint(2), white) << "with 8 held back nothing of cost 4 can be paid";
  StepSeconds(2.5);
  EXPECT_NEAR(Points(c), 0.f, 1e-5);
}

TEST_F(CardPlay, AnEquipmentCardIsNeitherLitOverNorPlayedOnAHeroThatCannotBeEquipped) {
  backend::Json bare = StillHero(902);
  bare["stats"]["untargetableByEquipments"] = true;
  AddHero(bare);
  AddHero(StillHero(kStill));
  account_.deck = std::vector<int>(9, kArmour);
  BattleClient& c = AddClient("solo");
  // The sides are spawned by hand here to put the hero that refuses equipment in slot 1 of the own
  // side; the plain hero in slot 0 is the counter-check.
  SpawnSide(c, {kStill, 902, kStill, kStill, kStill, kStill}, 0, true);
  SpawnSide(c, std::vector<int>(6, kStill), 0, false);
  WaitUntilPlaced();
  Deal(c);
  SetPoints(c, 10);
  CardModel* card = InHand(c, 0);
  // The highlight is called for directly, as a finished drag leaves the slots dark and there would
  // be nothing to look at.
  c([&] {
    auto* view = card->GetComponent<CardViewController>();
    view->SetPossibleTargets();
    view->HighlightSlots(true);
  });
  EXPECT_FALSE(Lit(c, 1, 1));
  EXPECT_TRUE(Lit(c, 1, 0));
  c([&] { card->GetComponent<CardViewController>()->HighlightSlots(false); });
  // The refused card returns to index 0, so the next drag drops the same card on the plain hero.
  DragToSlot(c, 0, 1, 1);
  EXPECT_TRUE(Deck(c).UsedCardsIds().empty());
  DragToSlot(c, 0, 1, 0);
  EXPECT_EQ(Deck(c).UsedCardsIds(), std::vector<int>{kArmour});
}

TEST_F(CardPlay, AnInstantCardSendsItsEffectsForTheWholeSideAtIndexZero) {
  account_.deck = std::vector<int>(9, kMeteor);
  BattleClient& c = Solo();
  SetPoints(c, 10);
  auto effectsOn = [&](int team, int slot) {
    return c([&] { return SlotOn(c, team, slot)->gameObject().GetComponentsInChildren<VisualEffect>().size(); });
  };
  c([&] {
    auto* card = InHand(c, 0);
    card->visualEffects.emplace_back(engine::Resources::Load("Effects/fx_holy"));
    // No target is passed: for an instant card the side comes from the card, and one frame later
    // the effect hangs under slot 0 of team 2.
    card->GetComponent<CardViewController>()->DoAction(nullptr);
  });
  StepAll();
  EXPECT_EQ(effectsOn(2, 0), 1u) << "an enemy-side instant card shows on side 2, index 0";
}

TEST_F(CardPlay, APersistentCardStaysInvisibleAndUntouchableAfterItsFade) {
  backend::Json lasting = ContentCard(kStrike);
  lasting["cardID"] = kLasting;
  lasting["model"]["persistentEffect"] = true;
  AddCard(lasting);
  account_.deck = std::vector<int>(9, kLasting);
  BattleClient& c = Solo();
  SetPoints(c, 10);
  // A handle and not a bare pointer, so that the check below can ask whether the object still
  // exists.
  engine::Handle<CardModel> card(InHand(c, 0));
  DragToSlot(c, 0, 2, 0);
  StepSeconds(3);
  ASSERT_TRUE(card && !card->IsDestroyed()) << "the card object stays";
  EXPECT_FLOAT_EQ(Points(c), 8.f);
  c([&] {
    for (auto* collider : card->gameObject().GetComponentsInChildren<ui::BoxCollider>(true))
      EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(card->GetComponent<CardViewController>()->interactable);
  });
}

struct CostCase {
  std::string what;
  // A positive amount lowers the cost, a negative one raises it.
  std::vector<int> changes;  // amounts lowered, in turn
  int shown;
  engine::Color colour;
  friend void PrintTo(const CostCase& c, std::ostream* os) { *os << c.what; }
};

class CostLabel : public CardPlay, public ::testing::WithParamInterface<CostCase> {};

TEST_P(CostLabel, ShowsTheCostInTheColourOfItsLastChangeAwayFromTheDefault) {
  account_.deck = std::vector<int>(9, kStrike);  // default 2
  BattleClient& c = Solo();
  // Taken before any change; it is the expected colour when a case gives one with alpha 0.
  const engine::Color start = c([&] {
    auto* face = InHand(c, 0)->GetComponent<CardViewController>()->goVisual->GetComponent<ActionCardVisual>();
    return face->ManaLabel()->color();
  });
  for (int amount : GetParam().changes) c([&] { Deck(c).ChangeCardAPCost(amount, kStrike); });
  c([&] {
    auto* face = InHand(c, 0)->GetComponent<CardViewController>()->goVisual->GetComponent<ActionCardVisual>();
    EXPECT_EQ(face->ManaLabel()->text(), std::to_string(GetParam().shown));
    const engine::Color expected = GetParam().colour.a == 0 ? start : GetParam().colour;
    EXPECT_EQ(face->ManaLabel()->color(), expected);
  });
}

// From the default of 2, {-2, 3} goes to 4 and then 1, and {5} stops at 0 where 2 - 5 would be -3.
// {1, -1} returns to 2 but keeps the lowered colour, because a return to the default sets no new
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CostLabel,
    ::testing::Values(CostCase{"lowered", {1}, 1, CardViewController::kLoweredCostColor},
                      CostCase{"lowered then back to the default", {1, -1}, 2, CardViewController::kLoweredCostColor},
                      CostCase{"raised", {-2}, 4, CardViewController::kRaisedCostColor},
                      CostCase{"raised then lowered below", {-2, 3}, 1, CardViewController::kLoweredCostColor},
                      CostCase{"lowered past nothing", {5}, 0, CardViewController::kLoweredCostColor}),
    testsupport::PrintedName());

TEST_F(CardPlay, AComputerOpponentsEnemyCardSelectsInThePlayersGrid) {
  account_.deck = std::vector<int>(9, kStrike);
  BattleClient& c = Solo();
  engine::GameObject* copy = c([] { return &engine::Object::Instantiate(*engine::Resources::Load("Cards/Card18")); });
  // Set before the first step, so the copy's first frame already runs as the opponent's card.
  c([&] { copy->GetComponent<CardModel>()->isHuman = false; });
  StepAll();
  c([&] {
    auto* card = copy->GetComponent<CardModel>();
    copy->GetComponent<CardViewController>()->SetPossibleTargets();
    ASSERT_EQ(card->possibleTargets.size(), 6u);
    // The card is aimed at enemies, and for the opponent those stand on team 1, all six slots.
    for (const auto& target : card->possibleTargets) EXPECT_EQ(dynamic_cast<Slot*>(target.Get())->teamID, 1);
  });
}

struct PayCase {
  std::string what;
  float points;
  int cost;
  int shown;  // the whole points after the card paid
  friend void PrintTo(const PayCase& c, std::ostream* os) { *os << c.what; }
};

class Payment : public CardPlay, public ::testing::WithParamInterface<PayCase> {};

// The meter pays in whole points: what is left is what a tap or the next card can use.
TEST_P(Payment, LeavesTheWholePointsThatRemain) {
  backend::Json card = ContentCard(kStrike);
  card["cardID"] = 93;
  card["model"]["defaultApCost"] = GetParam().cost;
  AddCard(card);
  account_.deck = std::vector<int>(9, 93);
  BattleClient& c = Solo();
  SetPoints(c, GetParam().points);
  DragToSlot(c, 0, 2, 0);
  StepSeconds(1);
  ASSERT_EQ(Deck(c).UsedCardsIds().size(), 1u);
  EXPECT_EQ(Meter(c).currentAPValue, GetParam().shown);
  EXPECT_EQ(c([] { return ActionPointsHandler::instance()->apLabel->text(); }), std::to_string(GetParam().shown));
  // A shown point has to be spendable: with 5 - 4 = 1 the meter must offer at least 1, and a
  // rounding loss down to 0.99 would refuse a card of cost 1.
  EXPECT_GE(c([] { return ActionPointsHandler::instance()->AvailableAP(); }), static_cast<float>(GetParam().shown));
}

// The names read as cost of points; 4 of 4 is the edge where nothing is left.
INSTANTIATE_TEST_SUITE_P(Cases, Payment,
                         ::testing::Values(PayCase{"4 of 5", 5.f, 4, 1}, PayCase{"3 of 6", 6.f, 3, 3},
                                           PayCase{"7 of 10", 10.f, 7, 3}, PayCase{"4 of 4", 4.f, 4, 0},
                                           PayCase{"1 of 9", 9.f, 1, 8}),
                         testsupport::PrintedName());

}  // namespace
}  // namespace battletest
