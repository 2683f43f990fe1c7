// The freeze on a hero of a battle against the computer: its length by the hero's freeze count,
// what breaks it, and its end by a removal.

#include <gtest/gtest.h>

#include "battle/conditions/freeze.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

constexpr double kFrame = 1.0 / 60.0 + 1e-6;
constexpr double kLag = 2 * kFrame;

class FreezeCondition : public LocalBattle {
 protected:
  void SetUp() override {
    LocalBattle::SetUp();
    for (int d : {0, 3, 6, 20}) Condition("Freeze" + std::to_string(d), "Freeze", 2, d);
    RegisterFixtureTemplates();
  }
  void Freeze(HeroModel& hero, int duration) {
    Controller(hero).InsertCondition("Freeze" + std::to_string(duration), 0);
    Step(1, kDt);
    ASSERT_TRUE(hero.isFrozen());
  }
  // Freezes the hero and answers how long it stays frozen, from the insertion.
  double FrozenFor(HeroModel& hero, int duration) {
    Freeze(hero, duration);
    return kDt + RunUntil([&] { return !hero.isFrozen(); }, 40);
  }
};

TEST_F(FreezeCondition, EachLaterFreezeIsShorterByTheHerosCountOfFlagMessages) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  for (double expected : {6.0, 2.0, 1.0, 1.0}) {  // 6 / 1, 6 / 3, 6 / 5, 6 / 7
    const double frozen = FrozenFor(hero, 6);
    EXPECT_GE(frozen, expected);
    EXPECT_LE(frozen, expected + kLag);
  }
  EXPECT_EQ(hero.freezeTickTime, 8);
}

TEST_F(FreezeCondition, AFreezeOfNoDurationStillLastsASecond) {
  HeroModel& hero = Spawn(kPlainHero, 1, /*isHuman=*/false);
  const double frozen = FrozenFor(hero, 0);
  EXPECT_GE(frozen, 1.0);
  EXPECT_LE(frozen, 1.0 + kLag);
}

TEST_F(FreezeCondition, AHitOfOneOrMoreThawsTheHeroAtOnce) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Freeze(hero, 20);
  Controller(hero).DamageHp(1, false, false, EffectType::NORMAL);
  EXPECT_FALSE(hero.isFrozen());
}

struct Change {
  std::string what;
  int amount;
  EffectType effect;
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }
};

class FreezeKeptBy : public FreezeCondition, public ::testing::WithParamInterface<Change> {};

TEST_P(FreezeKeptBy, TheChange) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).DamageHp(100, false, false, EffectType::NORMAL);
  Freeze(hero, 20);
  hero.SetHp(GetParam().amount, GetParam().effect);
  EXPECT_TRUE(hero.isFrozen());
  EXPECT_EQ(Running(hero).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Changes, FreezeKeptBy,
                         ::testing::Values(Change{"a blocked hit", 0, EffectType::BLOCK},
                                           Change{"a heal", -50, EffectType::HEAL}),
                         testsupport::PrintedName());

TEST_F(FreezeCondition, DeathThawsTheHero) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Freeze(hero, 20);
  Controller(hero).DamageHp(5000, false, false, EffectType::NORMAL);
  EXPECT_TRUE(hero.isDead());
  EXPECT_FALSE(hero.isFrozen());
}

TEST_F(FreezeCondition, TwoOverlappingFreezesThawTheHeroWhenTheFirstEnds) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Freeze(hero, 3);  // 3 / 1: 3 s
  Run(0.5);
  Freeze(hero, 20);  // 20 / 2: 10 s, still running when the hero thaws
  const double thawed = RunUntil([&] { return !hero.isFrozen(); }, 20);
  EXPECT_GE(thawed, 3.0 - 0.5 - 2 * kDt);
  EXPECT_LE(thawed, 3.0 - 0.5);
  EXPECT_EQ(Running(hero).size(), 1u);
}

// A removal ends a freeze as its own end does: the hero thaws and the freeze stops listening to
// the hero, so a hit afterwards reaches no freeze.
TEST_F(FreezeCondition, ARemovalThawsTheHeroAndTakesTheFreezeOffTheHerosEvents) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  const std::size_t damaged = hero.onHeroDamaged.Count(), death = hero.onDeath.Count();
  Freeze(hero, 20);
  EXPECT_EQ(hero.onHeroDamaged.Count(), damaged + 1);
  EXPECT_EQ(hero.onDeath.Count(), death + 1);
  Controller(hero).RemoveCondition(hero.conditions.back()->conditionID);
  EXPECT_FALSE(hero.isFrozen());
  EXPECT_EQ(hero.freezeTickTime, 2);
  EXPECT_EQ(hero.onHeroDamaged.Count(), damaged);
  EXPECT_EQ(hero.onDeath.Count(), death);
  Run(0.1);
  EXPECT_TRUE(Running(hero).empty());
}

}  // namespace
}  // namespace battletest
