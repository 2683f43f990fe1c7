// The burn and the poison on a hero of a battle against the computer: the damage of their
// ticks, their number, and what ends them.

#include <gtest/gtest.h>

#include "battle/conditions/burn.h"
#include "battle/conditions/poison.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

// Puts burns and poisons on one hero and checks what they take from its hit points, when, and what
// stops them. SetUp defines the conditions and registers the templates before it spawns the hero.
// A test then inserts a condition by name through the hero's Controller, lets time pass with Run,
// and reads the result from OnHpChange, the hit points left or the list of running conditions.
class DamageOverTime : public LocalBattle {
 protected:
  void SetUp() override {
    LocalBattle::SetUp();
    Condition("Burn10", "Burn", 3, 3, 10);
    Condition("Burn3", "Burn", 3, 3, 3);
    Condition("Poison10", "Poison", 1, 3, 10);
    Condition("Poison3", "Poison", 1, 3, 3);
    RegisterFixtureTemplates();
    hero_ = &Spawn(kResistantHero, 1);
  }
  // The hit points lost at each tick, as the hero's hit-point changes report them.
  std::vector<int> Ticks(const std::string& condition, int level, double seconds) {
    std::vector<int> lost;
    hero_->OnHpChange += [&lost](int change, EffectType) { lost.push_back(change); };
    Controller(*hero_).InsertCondition(condition, level);
    Run(seconds);
    // The handler writes into the local lost, so it has to go before the method returns; Clear
    // takes off the event's other handlers too.
    hero_->OnHpChange.Clear();
    return lost;
  }
  HeroModel* hero_ = nullptr;
};

struct TickCase {
  std::string condition;
  int level;
  int perTick;
  friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.condition << " at level " << c.level; }
};

class ConditionTicks : public DamageOverTime, public ::testing::WithParamInterface<TickCase> {};

// Fire resistance 0.5 and poison resistance 0.9: a burn floors before the resistance, a poison after.
TEST_P(ConditionTicks, DealTheirDamageOnceASecondForTheirDuration) {
  // Four seconds are more than the three ticks need, so a fourth tick would show as an extra
  // entry.
  const auto lost = Ticks(GetParam().condition, GetParam().level, 4.0);
  EXPECT_EQ(lost, std::vector<int>(3, GetParam().perTick));
  EXPECT_EQ(hero_->hp(), 1000 - 3 * GetParam().perTick);
  EXPECT_TRUE(Running(*hero_).empty());
}

// A resistance is the share let through: at level 0, 10 x 0.5 = 5 for the burn and 10 x 0.9 = 9
// for the poison. The level 5 figures agree with a base of 15: 7.5 and 13.5, cut to 7 and 13.
INSTANTIATE_TEST_SUITE_P(Conditions, ConditionTicks,
                         ::testing::Values(TickCase{"Burn10", 5, 7}, TickCase{"Poison10", 5, 13},
                                           TickCase{"Burn3", 5, 2}, TickCase{"Poison3", 5, 4},
                                           TickCase{"Burn10", 0, 5}, TickCase{"Poison10", 0, 9}),
                         testsupport::PrintedName());

TEST_F(DamageOverTime, TicksComeAtZeroOneAndTwoSeconds) {
  std::vector<double> at;
  hero_->OnHpChange += [&at](int, EffectType) { at.push_back(engine::Time::timeAsDouble()); };
  const double start = engine::Time::timeAsDouble();
  Controller(*hero_).InsertCondition("Burn10", 0);
  Run(3.5);
  ASSERT_EQ(at.size(), 3u);
  // Allows from i to i + 2/64 s, as a tick falls on a frame and not on the exact second.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[static_cast<std::size_t>(i)] - start, i + kDt, kDt + 1e-6);
}

TEST_F(DamageOverTime, BurnsAreReportedAsFireAndPoisonsAsPoison) {
  std::vector<EffectType> kinds;
  hero_->OnHpChange += [&kinds](int, EffectType e) { kinds.push_back(e); };
  Controller(*hero_).InsertCondition("Burn10", 0);
  Controller(*hero_).InsertCondition("Poison10", 0);
  Run(0.1);
  EXPECT_EQ(kinds, (std::vector<EffectType>{EffectType::FIRE, EffectType::POISON}));
}

TEST_F(DamageOverTime, TwoBurnsBothDealTheirDamageEverySecond) {
  const auto lost = Ticks("Burn10", 0, 0.5);
  EXPECT_EQ(lost.size(), 1u);
  Controller(*hero_).InsertCondition("Burn10", 0);  // ticks at 0.5 and 1.5, the first at 0 and 1
  Run(1.2);
  EXPECT_EQ(Running(*hero_).size(), 2u);
  EXPECT_EQ(hero_->hp(), 1000 - 4 * 5);
}

TEST_F(DamageOverTime, ASwapEndsABurnAtOnceAndKeepsAPoison) {
  Controller(*hero_).InsertCondition("Burn10", 0);
  Controller(*hero_).InsertCondition("Poison10", 0);
  Run(0.5);
  ASSERT_EQ(Running(*hero_).size(), 2u);
  // No time passes between the swap and the check, so the burn has to end inside SetSlotID. It has
  // ticked once by then, while the poison goes on to all three ticks: 1000 - 5 - 27 = 968.
  hero_->SetSlotID(4);
  ASSERT_EQ(Running(*hero_).size(), 1u);
  EXPECT_NE(dynamic_cast<Poison*>(Running(*hero_)[0]), nullptr);
  Run(3.0);
  EXPECT_EQ(hero_->hp(), 1000 - 5 - 3 * 9);
}

TEST_F(DamageOverTime, ABurnEndsWhenTheHerosHitPointsRunOut) {
  // Leaves 5 hit points, just what the burn's first tick takes.
  Controller(*hero_).DamageHp(995, false, false, EffectType::NORMAL);
  Controller(*hero_).InsertCondition("Burn10", 0);
  Run(0.1);
  EXPECT_TRUE(hero_->isDead());
  Run(0.1);
  EXPECT_TRUE(Running(*hero_).empty());
}

}  // namespace
}  // namespace battletest
