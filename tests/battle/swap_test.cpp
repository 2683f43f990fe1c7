/*
 * Checks which slot pairs may trade heroes and what a swap does on one client playing against the
 * computer. The adjacency rule is tested as a plain function over a table; the other tests place
 * two full teams, ask for swaps mostly by dragging with the pointer, let time pass and then read
 * the hero ids per slot and the meter. Begin comes first except where a refusal before the start
 * is the point: it starts the match and halts the filling of the meter, so a later change in the
 * points comes from a swap's cost.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ui/pointer.h"
#include "tests/battle/battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

// ---- the adjacency rule ---------------------------------------------------------------------

struct Pair {
  int a, b;
  bool allowed;
};
// GoogleTest finds this overload through the argument's namespace, so a failing case reads "2 and
// 3 do not swap" instead of a dump of bytes.
void PrintTo(const Pair& p, std::ostream* os) { *os << p.a << " and " << p.b << (p.allowed ? " swap" : " do not swap"); }

class Adjacency : public ::testing::TestWithParam<Pair> {};

TEST_P(Adjacency, AllowsRowNeighboursAndColumnPartnersOnly) {
  EXPECT_EQ(SwapManager::CheckSwap(GetParam().a, GetParam().b), GetParam().allowed);
}

// Slots 0 to 2 are the front row and 3 to 5 the back row, so column partners lie three apart. The
// pair 2 and 3 has consecutive numbers but spans two rows, which a test for a difference of one
// alone would let through. 0 and 2 share a row without touching, 0 and 4 are diagonal, and a slot
// does not pair with itself.
INSTANTIATE_TEST_SUITE_P(SwapManager, Adjacency,
                         ::testing::Values(Pair{2, 3, false}, Pair{3, 2, false}, Pair{1, 4, true}, Pair{5, 4, true},
                                           Pair{0, 1, true}, Pair{0, 3, true}, Pair{2, 5, true}, Pair{4, 3, true},
                                           Pair{0, 2, false}, Pair{0, 4, false}, Pair{1, 1, false}, Pair{0, 5, false}),
                         testsupport::PrintedName());

// ---- swaps on one client --------------------------------------------------------------------

constexpr int kIds[] = {901, 902, 903, 904, 905, 906};

// One client against the computer: six own heroes (901 to 906 on slots 0 to 5) that never
// attack by themselves, six of the computer's that never attack either.
class SwapTest : public BattleTest {
 protected:
  void SetUp() override {
    for (int id : kIds) {
      backend::Json hero = PlainHero(id);
      hero["stats"]["attackDelay"] = 0.0;
      hero["stats"]["HP"] = 100;
      AddHero(hero);
    }
    AddClient("solo");
    SpawnSide(client(0), {901, 902, 903, 904, 905, 906}, 0, true);
    SpawnSide(client(0), {901, 902, 903, 904, 905, 906}, 0, false);
    // The helpers below dereference what HeroOn gives them, so each slot needs its hero before a
    // test body runs.
    WaitUntilPlaced();
  }
  template <class F>
  auto In(F&& fn) {
    // The callable's result is handed back, which lets Points return a number while other callers
    // return nothing.
    return client(0)(std::forward<F>(fn));
  }
  // The match runs, and the meter holds `points` without filling further.
  void Begin(float points) {
    StartMatch();
    In([&] {
      ActionPointsHandler* meter = ActionPointsHandler::instance();
      // Halted before the value is set, so nothing is added in between. The setter takes a
      // fraction of a meter of ten: 5 points become 0.5.
      meter->StopActionPoints();
      meter->SetActionPointsFraction(points / 10.f);
    });
  }
  float Points() {
    return In([] { return ActionPointsHandler::instance()->actionPoints(); });
  }
  // The id of the hero standing on one of the own slots.
  int Own(int slot) { return HeroOn(client(0), 1, slot)->heroID(); }
  // The lookup is by slot at the moment of the call: after a swap the same number yields a
  // different hero.
  HeroModel& OwnHero(int slot) { return *HeroOn(client(0), 1, slot); }
  // The player's drag from one own slot to another, through the interface's pointer.
  void Drag(int from, int to) {
    In([&] {
      const auto a = ui::Camera::ScreenCenterOf(SlotOn(client(0), 1, from)->gameObject());
      const auto b = ui::Camera::ScreenCenterOf(SlotOn(client(0), 1, to)->gameObject());
      ui::Camera::Drag(a, b, 6);
    });
  }
  void Kill(int slot) {
    // The amount is taken off rather than set: 1000 against the 100 hit points from SetUp leaves
    // the hero dead, and its death then runs its normal course.
    In([&] { OwnHero(slot).SetHp(1000, EffectType::NORMAL); });
  }
};

TEST_F(SwapTest, ADragBetweenNeighboursSwapsThemForOnePoint) {
  Begin(5);
  Drag(0, 1);
  StepSeconds(0.5);
  EXPECT_EQ(Own(0), 902);
  EXPECT_EQ(Own(1), 901);
  EXPECT_NEAR(Points(), 4, 0.05);
}

// A swap costs one point, yet a meter holding just one does not pay for it; the next test shows
// that 1.1 does.
TEST_F(SwapTest, WithOnePointADragSwapsNothingAndTheMeterFlashes) {
  Begin(1);
  Drag(0, 1);
  StepSeconds(0.5);
  EXPECT_EQ(Own(0), 901);
  EXPECT_EQ(Own(1), 902);
  In([] { EXPECT_TRUE(ActionPointsHandler::instance()->noEnergyLabel->gameObject().activeSelf()); });
}

TEST_F(SwapTest, WithJustOverOnePointTheDragSwapsAndTakesOne) {
  Begin(1.1f);
  Drag(4, 1);
  StepSeconds(0.5);
  EXPECT_EQ(Own(1), 905);
  EXPECT_EQ(Own(4), 902);
  EXPECT_NEAR(Points(), 0.1, 0.02);
}

TEST_F(SwapTest, ADragBetweenSlotsTheRuleDoesNotPairChangesNothing) {
  Begin(5);
  Drag(2, 3);
  Drag(0, 4);
  StepSeconds(0.5);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Own(i), kIds[i]);
  EXPECT_NEAR(Points(), 5, 0.05);
}

TEST_F(SwapTest, ASwapAskedBeforeTheMatchStartsIsRefusedAndReported) {
  int failed = 0;
  In([&] {
    // Five points are ample, so the refusal can only come from the match not having started.
    ActionPointsHandler::instance()->SetActionPointsFraction(0.5f);
    SwapManager::instance()->OnSwapFailed.Add([&](HeroModel&, HeroModel&) { ++failed; });
  });
  Drag(0, 1);
  StepSeconds(0.5);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(Own(0), 901);
}

TEST_F(SwapTest, AtTheEndOfTheMatchHeroesAreDisabledAndRefuseSwaps) {
  Begin(5);
  int failed = 0;
  In([&] {
    SwapManager::instance()->OnSwapFailed.Add([&](HeroModel&, HeroModel&) { ++failed; });
    // The slots are told of the end directly, while the match itself goes on; the flag has to
    // reach the hero's controller as well as the slot.
    for (Slot* slot : TargetManager::GetAllies()) slot->EndGame();
  });
  Drag(0, 1);
  StepSeconds(0.5);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(Own(0), 901);
  EXPECT_TRUE(SlotOn(client(0), 1, 0)->m_gameEnded);
  EXPECT_TRUE(OwnHero(0).GetComponent<HeroController>()->m_isDisabled);
}

TEST_F(SwapTest, ASwapOfAnAttackingHeroWaitsForTheAttackToEndThenSpendsItsPoint) {
  Begin(5);
  In([&] { OwnHero(0).SetIsAttacking(true); });
  Drag(0, 1);
  EXPECT_TRUE(SlotOn(client(0), 1, 0)->swapFeedback->activeSelf());
  EXPECT_TRUE(SlotOn(client(0), 1, 1)->swapFeedback->activeSelf());
  StepSeconds(0.5);
  EXPECT_EQ(Own(0), 901);
  EXPECT_TRUE(OwnHero(0).isWaitingSwap);
  EXPECT_TRUE(SlotOn(client(0), 1, 0)->swapFeedback->activeSelf());
  // The waiting swap has not been paid for yet: the meter stays at 5 here and drops to 4 only once
  // the heroes have changed places.
  EXPECT_NEAR(Points(), 5, 0.05);
  // A second drag of a waiting hero is ignored.
  Drag(1, 2);
  StepSeconds(0.5);
  EXPECT_EQ(Own(2), 903);

  In([&] { OwnHero(0).SetIsAttacking(false); });
  StepSeconds(0.5);
  EXPECT_EQ(Own(0), 902);
  EXPECT_EQ(Own(1), 901);
  // Slot 0 now holds 902, so these two lines check the flags of the partner, not of the hero that
  // was attacking.
  EXPECT_FALSE(HeroOn(client(0), 1, 0)->isWaitingSwap);
  EXPECT_FALSE(HeroOn(client(0), 1, 0)->isSwapping);
  EXPECT_NEAR(Points(), 4, 0.05);
}

TEST_F(SwapTest, AWaitingSwapWhoseHeroDiesIsAbandonedWithoutCostOrHighlights) {
  Begin(5);
  // The stun makes the swap wait, which leaves time for the hero to die before the exchange.
  In([&] { OwnHero(1).SetIsStunned(true); });
  Drag(1, 2);
  StepSeconds(0.3);
  Kill(1);
  StepSeconds(1.5);
  EXPECT_NEAR(Points(), 5, 0.05);
  EXPECT_EQ(Own(2), 903);
  EXPECT_FALSE(SlotOn(client(0), 1, 2)->swapFeedback->activeSelf());
}

TEST_F(SwapTest, ADeadFrontHeroWithALivingHeroBehindCannotBeSwapped) {
  Begin(5);
  // Dead, and not yet moved back: its death has not run its course.
  OwnHero(1).m_isDead = true;
  In([&] { OwnHero(0).GetComponent<HeroController>()->SwapHero(OwnHero(0), OwnHero(1), true); });
  StepSeconds(0.5);
  EXPECT_EQ(Own(0), 901);
  // This is 905, the hero behind slot 1. With it dead too, nobody living can step forward there,
  // and the same call as before now succeeds.
  OwnHero(4).m_isDead = true;
  In([&] { OwnHero(0).GetComponent<HeroController>()->SwapHero(OwnHero(0), OwnHero(1), true); });
  StepSeconds(1);
  EXPECT_EQ(Own(1), 901);
  // The dead hero it swapped with went on to the back row: 904 behind it lives.
  EXPECT_EQ(Own(0), 904);
  EXPECT_EQ(Own(3), 902);
}

TEST_F(SwapTest, WhenAFrontHeroDiesTheHeroBehindItStepsForwardForFree) {
  Begin(5);
  Kill(1);
  StepSeconds(1.5);
  EXPECT_EQ(Own(1), 905);
  EXPECT_FALSE(OwnHero(1).isDead());
  EXPECT_EQ(Own(4), 902);
  EXPECT_TRUE(OwnHero(4).isDead());
  EXPECT_NEAR(Points(), 5, 0.05);
  // Two more seconds show that the exchange is final and the pair does not trade places again.
  StepSeconds(2);
  EXPECT_EQ(Own(1), 905);
}

TEST_F(SwapTest, TheComputersBackHeroStepsForwardOnTheClientThatHostsIt) {
  Begin(5);
  // Slot 2 has slot 5 behind it, and both sides use the same ids, so 906 is the one expected in
  // front.
  In([&] { HeroOn(client(0), 2, 2)->SetHp(1000, EffectType::NORMAL); });
  StepSeconds(1.5);
  EXPECT_EQ(HeroOn(client(0), 2, 2)->heroID(), 906);
  EXPECT_FALSE(HeroOn(client(0), 2, 2)->isDead());
}

TEST_F(SwapTest, ALivingHeroSwappedBehindADeadFrontHeroMovesOnToTheFront) {
  Begin(5);
  // The back hero has to die first. Otherwise 905 would step forward when 902 fell, and the column
  // would not end up with two dead heroes.
  Kill(4);
  StepSeconds(1);
  Kill(1);
  StepSeconds(1.5);
  ASSERT_TRUE(OwnHero(1).isDead());
  ASSERT_TRUE(OwnHero(4).isDead());
  Drag(5, 4);
  StepSeconds(1.5);
  EXPECT_EQ(Own(1), 906);
  EXPECT_FALSE(OwnHero(1).isDead());
  EXPECT_TRUE(OwnHero(4).isDead());
  EXPECT_TRUE(OwnHero(5).isDead());
  // The drag to slot 4 costs one point; the further step from slot 4 to slot 1 is free.
  EXPECT_NEAR(Points(), 4, 0.05);
}

TEST_F(SwapTest, ACardHighlightMovesWithItsHero) {
  Begin(5);
  // The two slots get different highlights, so that highlights which travelled can be told from
  // ones that stayed with their slots.
  In([&] {
    SlotOn(client(0), 1, 0)->ShowCardFeedback(false, true);
    SlotOn(client(0), 1, 1)->ShowCardFeedback(true, true);
    SwapManager::instance()->SwapHero(OwnHero(0), OwnHero(1));
  });
  StepSeconds(0.5);
  EXPECT_TRUE(SlotOn(client(0), 1, 1)->cardFeedback->activeSelf());
  EXPECT_FALSE(SlotOn(client(0), 1, 1)->negativeCardFeedback->activeSelf());
  EXPECT_TRUE(SlotOn(client(0), 1, 0)->negativeCardFeedback->activeSelf());
  EXPECT_FALSE(SlotOn(client(0), 1, 0)->cardFeedback->activeSelf());
}

TEST_F(SwapTest, InTheDuelTheLastLivingHeroMovesToTheMiddleEvenFrozenAndIsBroughtBack) {
  // A hero with an attack loop, which brings it back to the middle at each tick.
  In([&] { OwnHero(0).SetAttackDelay(5.f); });
  Begin(5);
  // Setting the flag alone starts no death sequence, so the five stay on their slots and 901 is
  // the only living hero.
  for (int i : {1, 2, 3, 4, 5}) OwnHero(i).m_isDead = true;
  In([&] { OwnHero(0).SetIsFrozen(true); });
  StepSeconds(2.5);  // the attack loops are running
  In([] { MatchFSM::Find()->onDuel.Raise(); });
  StepSeconds(0.5);
  EXPECT_EQ(Own(1), 901);
  // Sends 901 away from the middle without a drag; finding it on slot 1 again shows that it was
  // brought back.
  In([&] { SwapManager::instance()->SwapHero(OwnHero(1), OwnHero(0)); });
  StepSeconds(0.6);
  EXPECT_EQ(Own(1), 901);
}

}  // namespace
}  // namespace battletest
