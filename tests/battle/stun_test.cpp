// The stun on a hero of a battle against the computer: its length by the hero's stun count, its
// replacement of the older stun, and its ends.

#include <gtest/gtest.h>

#include "battle/conditions/stun.h"
#include "tests/battle/local_battle_fixture.h"

namespace battletest {
namespace {

class StunCondition : public LocalBattle {
 protected:
  void SetUp() override {
    LocalBattle::SetUp();
    for (int d : {1, 2, 3, 6, 30}) Condition("Stun" + std::to_string(d), "Stun", 4, d);
    RegisterFixtureTemplates();
  }
  // Stuns the hero and answers how long it stays stunned, to the frame.
  double StunFor(HeroModel& hero, int duration) {
    Controller(hero).InsertCondition("Stun" + std::to_string(duration), 0);
    EXPECT_GE(RunUntil([&] { return hero.isStunned(); }, 0.5), 0);
    return RunUntil([&] { return !hero.isStunned(); }, 40);
  }
};

constexpr double kFrame = 1.0 / 60.0 + 1e-6;
// A condition starts on the frame after its insertion and its last tick ends at the first frame
// at or after its due time.
constexpr double kLag = 2 * kFrame;

TEST_F(StunCondition, EachLaterStunOfAHeroIsShorterByItsCountOfFlagMessages) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  EXPECT_NEAR(StunFor(hero, 3), 3.0, kFrame);  // counter 1: 3 / 1
  EXPECT_EQ(hero.stunTickTime, 2);
  EXPECT_NEAR(StunFor(hero, 3), 1.0, kFrame);  // counter 3: 3 / 3
  EXPECT_NEAR(StunFor(hero, 2), 1.0, kFrame);  // counter 5: 2 / 5 is 0, raised to 1
  EXPECT_EQ(hero.stunTickTime, 6);
}

TEST_F(StunCondition, AComputerHeroIsStunnedAlikeOnTheClientThatHostsIt) {
  HeroModel& hero = Spawn(kPlainHero, 0, /*isHuman=*/false);
  EXPECT_NEAR(StunFor(hero, 3), 3.0, kFrame);
  EXPECT_NEAR(StunFor(hero, 3), 1.0, kFrame);
}

TEST_F(StunCondition, AStunOnAHeroWithoutHitPointsEndsAtItsFirstTick) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).DamageHp(5000, false, false, EffectType::NORMAL);
  ASSERT_LE(hero.hp(), 0);
  Controller(hero).InsertCondition("Stun6", 0);
  Run(0.2);
  EXPECT_FALSE(hero.isStunned());
  EXPECT_TRUE(Running(hero).empty());
}

TEST_F(StunCondition, ASecondStunReplacesTheFirstAndTheHeroStaysStunnedUntilItEnds) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertCondition("Stun6", 0);  // counter 1: 6 s
  Run(1.0);
  Controller(hero).InsertCondition("Stun30", 0);  // counter 3 after the first one's clearing: 10 s
  Run(0.1);
  ASSERT_EQ(Running(hero).size(), 1u);
  EXPECT_EQ(Running(hero)[0]->conditionID, hero.conditions.back()->conditionID);
  EXPECT_EQ(hero.stunTickTime, 3);
  const double stunned = 0.1 + RunUntil([&] { return !hero.isStunned(); }, 20);
  EXPECT_GE(stunned, 10.0);
  EXPECT_LE(stunned, 10.0 + kLag);
}

// A stun that outlived an older, finished one must still replace the one that runs: otherwise
// two stuns stack and the first to end frees the hero while the second still runs.
TEST_F(StunCondition, ANewStunReplacesTheRunningOneNotAnEarlierFinishedOne) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  EXPECT_NEAR(StunFor(hero, 1), 1.0, kFrame);  // finished, still listed; counter 2
  Controller(hero).InsertCondition("Stun6", 0);  // counter 3: 2 s
  Run(0.5);
  Controller(hero).InsertCondition("Stun30", 0);  // replaces it; counter 5: 6 s
  Run(0.1);
  EXPECT_EQ(Running(hero).size(), 1u);
  EXPECT_EQ(hero.stunTickTime, 5);
  const double stunned = 0.1 + RunUntil([&] { return !hero.isStunned(); }, 20);
  EXPECT_GE(stunned, 6.0);
  EXPECT_LE(stunned, 6.0 + kLag);
}

TEST_F(StunCondition, ARemovalClearsTheFlagAtOnce) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertCondition("Stun6", 0);
  Run(0.5);
  ASSERT_TRUE(hero.isStunned());
  Controller(hero).RemoveCondition(hero.conditions.back()->conditionID);
  EXPECT_FALSE(hero.isStunned());
  EXPECT_EQ(hero.stunTickTime, 2);
  Run(0.1);
  EXPECT_TRUE(Running(hero).empty());
}

TEST_F(StunCondition, AStunRemovedBeforeItStartedLeavesTheFlagAlone) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertCondition("Stun6", 0);
  Controller(hero).RemoveCondition(hero.conditions.back()->conditionID);
  Run(0.5);
  EXPECT_FALSE(hero.isStunned());
  EXPECT_EQ(hero.stunTickTime, 0);
}

TEST_F(StunCondition, AStunPlacesItselfUnderTheHerosAppearance) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertCondition("Stun6", 0);
  Run(0.1);
  ASSERT_EQ(Running(hero).size(), 1u);
  EXPECT_EQ(Running(hero)[0]->gameObject().parent(), hero.heroApperance.Get());
}

}  // namespace
}  // namespace battletest
