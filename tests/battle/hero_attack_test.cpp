/*
 * Checks how a hero's attack turns into damage, healing and events, and when the attack cycle
 * fires. HeroAttackTest builds a one-client battle from JSON hero definitions, and AttackWith
 * forces an attack at once, so the damage tests do not wait for the match clock. The table-driven
 * Hits tests call the damage calculation directly, while the whole-attack tests read hit points,
 * armour and events afterwards. AttackCycleTest instead starts the match, steps time and compares
 * the recorded attack times and the fill of the attack bar. Start must run before a hero is looked
 * up, and Watch before StartMatch.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "battle/heroes/hero_attack.h"
#include "tests/battle/battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

constexpr int kHero = 901;
constexpr int kFoe = 902;

// Overlays single values on a hero definition. The hero is taken by value, so the definition
// passed in stays as it was. The stats go into its "stats" object and the order values into the
// first attack step alone; an order that is not a JSON object, such as the default, leaves the
// attack steps untouched.
backend::Json With(backend::Json hero, const backend::Json& stats, const backend::Json& order = {}) {
  for (auto& [key, value] : stats.items()) hero["stats"][key] = value;
  if (order.is_object())
    for (auto& [key, value] : order.items()) hero["attack"]["attackOrder"][0][key] = value;
  return hero;
}

// One client against the computer: hero 901 on its own side, 902 the computer's.
class HeroAttackTest : public BattleTest {
 protected:
  // Both definitions are added before the client and the spawning, which refer to them by ID. The
  // final wait matters because the tests look the heroes up in their slots right after this
  // returns.
  void Start(const backend::Json& hero, const backend::Json& foe, int heroSlot = 0) {
    AddHero(hero);
    AddHero(foe);
    AddClient("solo");
    // The list index is the slot, so the hero goes last: heroSlot 3 gives {902, 902, 902, 901},
    // and heroSlot 0 gives just {901}.
    std::vector<int> mine(static_cast<std::size_t>(heroSlot) + 1, kFoe);
    mine.back() = kHero;
    // Slots before the hero's hold computer-free fillers of the foe's kind on its own side.
    SpawnSide(client(0), mine, 0, true);
    SpawnSide(client(0), {kFoe}, 0, false);
    WaitUntilPlaced();
  }
  // The hero's own side is team 1 and the computer's is team 2, both as seen by client 0. A test
  // that passed a heroSlot to Start has to pass the same slot here, otherwise it gets a filler.
  HeroModel& Mine(int slot = 0) { return *HeroOn(client(0), 1, slot); }
  HeroModel& Foe() { return *HeroOn(client(0), 2, 0); }
  HeroController& Controller(HeroModel& hero) { return *hero.GetComponent<HeroController>(); }
  template <class F>
  auto In(F&& fn) {
    // Runs the function through client 0 and hands back its result, so calls that change or
    // question the battle are made on behalf of that client.
    return client(0)(std::forward<F>(fn));
  }
  // Makes the hero attack out of its turn and lets the attack run.
  void AttackWith(HeroModel& hero) {
    In([&] { Controller(hero).AttackNow(); });
    // The attack plays out over time, so the results are read only after 0.6 seconds have been
    // stepped.
    StepSeconds(0.6);
  }
};

// ---- the damage of one hit ------------------------------------------------------------------

struct HitCase {
  std::string name;
  // The kind of the hit, which decides whether blocks, criticals and resistances apply to it at
  // all.
  Modifier modifier;
  // Chances are percentages from 0 to 100, not fractions.
  float blockChance;
  float criticalChance;
  float criticalMultiplier;
  // Each entry is the factor left of the damage, not the part taken away: 0.8 lets 80 percent
  // through.
  std::vector<Resistence> resistances;
  int base;
  int expected;
  bool blocked;
  bool critical;
};
// GoogleTest finds this overload by argument lookup and prints the case by its name instead of
// dumping its bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class Hits : public HeroAttackTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Hits, DealTheDamageOfTheTable) {
  const HitCase& c = GetParam();
  Start(PlainHero(kHero), PlainHero(kFoe));
  HeroModel& attacker = Mine();
  HeroModel& target = Foe();
  // The values are written straight into the models after the spawn, so one pair of plain heroes
  // serves every row of the table.
  target.m_blockChance = c.blockChance;
  target.resistences = c.resistances;
  attacker.m_criticalChance = c.criticalChance;
  attacker.m_criticalMultiplier = c.criticalMultiplier;
  HeroAttack& attack = *attacker.heroAttack;
  // Sure chances only (0 or 100), so every roll gives the same outcome.
  for (int i = 0; i < 20; ++i) {
    // Cleared in each round so that a flag left over from the round before cannot satisfy the
    // checks below.
    attack.isBlock = attack.isCritical = false;
    EXPECT_EQ(In([&] { return attack.GetDamageValue(c.base, target, c.modifier, attacker); }), c.expected);
    EXPECT_EQ(attack.isBlock, c.blocked);
    EXPECT_EQ(attack.isCritical, c.critical);
  }
}

using M = Modifier;

// The rows pin down the order of the steps. A block is settled first: with both chances at 100 the
// hit is blocked, not critical, and deals 0. The critical multiplier comes before the resistance,
// 100 * 1.5 * 0.5 = 75. The result is a whole number, so the spell's 100 * 1.125 = 112.5 is
// expected as 112.
INSTANTIATE_TEST_SUITE_P(
    HeroAttack, Hits,
    ::testing::Values(HitCase{"a plain hit through a resistance", M::NORMAL, 0, 0, 1.5f, {{M::NORMAL, 0.8f}}, 150, 120, false, false},
                      HitCase{"a sure block", M::NORMAL, 100, 100, 1.5f, {}, 150, 0, true, false},
                      HitCase{"a sure critical", M::NORMAL, 0, 100, 1.5f, {}, 100, 150, false, true},
                      HitCase{"a critical before the resistance", M::NORMAL, 0, 100, 1.5f, {{M::NORMAL, 0.5f}}, 100, 75,
                              false, true},
                      HitCase{"a spell is never critical", M::SPELL, 0, 100, 1.5f, {{M::SPELL, 1.125f}}, 100, 112, false,
                              false},
                      HitCase{"a spell can be blocked", M::SPELL, 100, 0, 1.5f, {}, 100, 0, true, false},
                      HitCase{"piercing is never blocked", M::PIERCING, 100, 0, 1.5f, {{M::PIERCING, 0.5f}}, 100, 50, false,
                              false},
                      HitCase{"spectral ignores resistances", M::SPECTRAL, 0, 0, 1.5f, {{M::SPECTRAL, 0.5f}}, 100, 100,
                              false, false},
                      HitCase{"spectral can be critical", M::SPECTRAL, 0, 100, 2, {}, 100, 200, false, true},
                      HitCase{"spectral can be blocked", M::SPECTRAL, 100, 0, 2, {}, 100, 0, true, false},
                      HitCase{"a resistance of another kind does not count", M::FIRE, 0, 0, 1.5f, {{M::NORMAL, 0.5f}}, 100,
                              100, false, false}),
    testsupport::PrintedName());

// ---- whole attacks --------------------------------------------------------------------------

TEST_F(HeroAttackTest, AnAttackStepAddsItsValueMultipliesAndMeetsTheResistance) {
  // The step's modifier is added before its multiplier applies: (90 + 10) * 1.5 = 150, and the
  // resistance of 0.8 leaves 120. Multiplying first would give 145 and then 116.
  Start(With(PlainHero(kHero), {{"attackValue", 90}}, {{"valueModifier", 10}, {"valueMultiplier", 1.5}}),
        With(PlainHero(kFoe), {{"resistences", backend::Json::array({{{"attackModifier", "NORMAL"}, {"reduction", 0.8}}})}}));
  AttackWith(Mine());
  EXPECT_EQ(Foe().hp(), 1000 - 120);
}

// Uses the numbers of the test above, so the full hit would be 120. The step aims at BACK but the
// foe's only hero stands in slot 0, so the front hero is hit instead, for 120 / 2 = 60.
TEST_F(HeroAttackTest, ARangedFrontHeroWithoutItsBackTargetShootsTheFrontOneForHalf) {
  Start(With(PlainHero(kHero), {{"attackValue", 90}, {"attackType", "RANGED"}},
             {{"valueModifier", 10}, {"valueMultiplier", 1.5}, {"targetType", "BACK"}}),
        With(PlainHero(kFoe), {{"resistences", backend::Json::array({{{"attackModifier", "NORMAL"}, {"reduction", 0.8}}})}}));
  AttackWith(Mine());
  EXPECT_EQ(Foe().hp(), 1000 - 60);
}

// The sure block keeps the hit points at 1000, yet the armour still drops from 2 to 1.
TEST_F(HeroAttackTest, ABlockedHitOnArmourStillCostsAPointOfIt) {
  Start(PlainHero(kHero), With(PlainHero(kFoe), {{"armor", 2}, {"blockChance", 100.0}}));
  AttackWith(Mine());
  EXPECT_EQ(Foe().armor(), 1);
  EXPECT_EQ(Foe().hp(), 1000);
}

// A single point of armour swallows the full 100 damage with nothing spilling over to the hit
// points. The second attack meets no armour and brings them to 1000 - 100 = 900.
TEST_F(HeroAttackTest, AHitOnArmourGoesWholeIntoOnePoint) {
  Start(PlainHero(kHero), With(PlainHero(kFoe), {{"armor", 1}}));
  int reductions = 0;
  // Subscribed before the first attack. The count is compared before the second one, so it covers
  // just the hit that took the armour.
  In([&] { Foe().OnArmorReduction.Add([&] { ++reductions; }); });
  AttackWith(Mine());
  EXPECT_EQ(Foe().armor(), 0);
  EXPECT_EQ(Foe().hp(), 1000);
  EXPECT_EQ(reductions, 1);
  AttackWith(Mine());
  EXPECT_EQ(Foe().hp(), 900);
}

TEST_F(HeroAttackTest, ABlockedHitWithoutArmourShowsTheBlockAndChangesNothing) {
  Start(PlainHero(kHero), With(PlainHero(kFoe), {{"blockChance", 100.0}}));
  std::vector<EffectType> shown;
  In([&] { Foe().OnHpChange.Add([&](int, EffectType type) { shown.push_back(type); }); });
  AttackWith(Mine());
  EXPECT_EQ(Foe().hp(), 1000);
  // Comparing the whole list also proves that no second change, such as a normal hit, was shown
  // beside the block.
  EXPECT_EQ(shown, std::vector<EffectType>{EffectType::BLOCK});
}

TEST_F(HeroAttackTest, ASpectralHitIgnoresArmour) {
  // The empty stats leave the plain hero as it is; only the kind of its first attack step changes.
  Start(With(PlainHero(kHero), {}, {{"modifier", "SPECTRAL"}}), With(PlainHero(kFoe), {{"armor", 2}}));
  AttackWith(Mine());
  EXPECT_EQ(Foe().armor(), 2);
  EXPECT_EQ(Foe().hp(), 900);
}

TEST_F(HeroAttackTest, ACriticalHitIsReportedByTheAttackerAndShownAsCritical) {
  Start(With(PlainHero(kHero), {{"criticalChance", 100.0}, {"criticalMultiplier", 2.0}}), PlainHero(kFoe));
  int criticals = 0;
  std::vector<EffectType> shown;
  In([&] {
    // The critical event belongs to the attacker, while the change of hit points is raised by the
    // hero that is hit. That is why the two handlers sit on different heroes.
    Mine().onCriticalDamage.Add([&](HeroModel&) { ++criticals; });
    Foe().OnHpChange.Add([&](int, EffectType type) { shown.push_back(type); });
  });
  AttackWith(Mine());
  EXPECT_EQ(criticals, 1);
  // The critical multiplier of 2 turns the plain 100 into 200, leaving 800.
  EXPECT_EQ(Foe().hp(), 800);
  EXPECT_EQ(shown, std::vector<EffectType>{EffectType::CRITICAL});
}

TEST_F(HeroAttackTest, AHealingStepOnTheOwnSideHealsTheAttackerValue) {
  Start(With(PlainHero(kHero), {}, {{"type", "HEAL"}, {"teamType", "ALLY"}, {"targetType", "SELF"}, {"valueModifier", 20}}),
        PlainHero(kFoe));
  // The hero has to be wounded first, because healing stops at the maximum. Taking 300 leaves 700,
  // and the step then heals 100 + 20 = 120 to reach 820, still below 1000.
  In([&] { Mine().SetHp(300, EffectType::NORMAL); });
  AttackWith(Mine());
  EXPECT_EQ(Mine().hp(), 700 + 120);
  EXPECT_EQ(Foe().hp(), 1000);
}

TEST_F(HeroAttackTest, EveryTargetIsToldItIsAttackedAndTheAttackStartsAndEnds) {
  Start(PlainHero(kHero), PlainHero(kFoe));
  std::vector<std::string> heard;
  In([&] {
    Mine().onAttackStart.Add([&](HeroModel&) { heard.push_back("start"); });
    // The target receives the attacker as the argument, so the handler checks the ID; a wrong hero
    // would appear as "?" in the list.
    Foe().onHeroAttacked.Add([&](HeroModel& by) { heard.push_back(by.heroID() == kHero ? "attacked" : "?"); });
    Mine().onAttackEnd.Add([&](HeroModel&) { heard.push_back("end"); });
  });
  AttackWith(Mine());
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "attacked", "end"}));
}

// ---- the attack cycle -----------------------------------------------------------------------

class AttackCycleTest : public HeroAttackTest {
 protected:
  // Seconds from the match start to each attack of the hero.
  std::vector<float> attacks;
  float startedAt = 0;
  // Sets the zero point for the recorded times, so call it directly before StartMatch with no
  // stepping in between. The handler keeps a pointer to the fixture and appends to attacks.
  void Watch(HeroModel& hero) {
    In([&] {
      hero.onAttackStart.Add([this](HeroModel&) { attacks.push_back(engine::Time::realtimeSinceStartup() - startedAt); });
      startedAt = engine::Time::realtimeSinceStartup();
    });
  }
  float Bar(int team, int slot) {
    Slot* s = SlotOn(client(0), team, slot);
    // Returns -1 when the slot has no attack bar, a value no real fill can have, so a missing bar
    // does not pass for an empty one.
    return s->currentAttackUI.empty() ? -1 : s->currentAttackUI[0]->fillAmount();
  }
};

TEST_F(AttackCycleTest, AHeroFacingALivingFoeAttacksTenTicksAfterTheTwoSecondWait) {
  // The foe's delay of 0 keeps it from attacking, so nothing disturbs the hero being timed.
  Start(With(PlainHero(kHero), {{"attackDelay", 1.0}}), With(PlainHero(kFoe), {{"attackDelay", 0.0}}));
  Watch(Mine());
  StartMatch();
  StepSeconds(3.5);
  ASSERT_EQ(attacks.size(), 1u);
  // The two-second wait plus the delay of 1.0 gives 3.0 seconds. Stepping to 3.5 leaves room for
  // this attack but not for a second one.
  EXPECT_NEAR(attacks[0], 3.0f, 0.15f);
}

TEST_F(AttackCycleTest, WithoutALivingFoeInFrontTheBarFillsAndWaitsFull) {
  Start(With(PlainHero(kHero), {{"attackDelay", 1.0}}), With(PlainHero(kFoe), {{"attackDelay", 0.0}, {"HP", 10}}));
  // Takes the foe's whole 10 hit points before the match starts, so the hero never has a living
  // target in front of it.
  In([&] { Foe().SetHp(10, EffectType::NORMAL); });
  Watch(Mine());
  StartMatch();
  StepSeconds(5);
  EXPECT_TRUE(attacks.empty());
  EXPECT_FLOAT_EQ(Bar(1, 0), 1.f);
}

TEST_F(AttackCycleTest, ABackRowMeleeHeroNeverFillsItsBar) {
  // Slot 3 puts the hero in the back row behind the fillers, and a plain hero is not ranged.
  Start(With(PlainHero(kHero), {{"attackDelay", 1.0}}), With(PlainHero(kFoe), {{"attackDelay", 0.0}}), 3);
  Watch(Mine(3));
  StartMatch();
  StepSeconds(5);
  EXPECT_TRUE(attacks.empty());
  // The bar may make its first small step but gets no further; the extra 1e-5 absorbs rounding.
  EXPECT_LE(Bar(1, 3), 0.1f + 1e-5f);
}

TEST_F(AttackCycleTest, ABackRowRangedHeroAttacks) {
  Start(With(PlainHero(kHero), {{"attackDelay", 1.0}, {"attackType", "RANGED"}}), With(PlainHero(kFoe), {{"attackDelay", 0.0}}),
        3);
  Watch(Mine(3));
  StartMatch();
  StepSeconds(3.5);
  EXPECT_EQ(attacks.size(), 1u);
  EXPECT_LT(Foe().hp(), 1000);
}

TEST_F(AttackCycleTest, AFrozenHerosBarStandsStillAndResumesFromThere) {
  Start(With(PlainHero(kHero), {{"attackDelay", 2.0}}), With(PlainHero(kFoe), {{"attackDelay", 0.0}}));
  StartMatch();
  // Stops 0.55 seconds after the two-second wait, well inside the delay of 2.0, so the bar is
  // partly filled when the freeze comes.
  StepSeconds(2.55);
  In([&] { Mine().SetIsFrozen(true); });
  const float frozenAt = Bar(1, 0);
  EXPECT_GT(frozenAt, 0.1f);
  StepSeconds(2);
  // Two seconds would have been enough to finish the attack, so an equal fill shows that the bar
  // really stood still.
  EXPECT_FLOAT_EQ(Bar(1, 0), frozenAt);
  In([&] { Mine().SetIsFrozen(false); });
  StepSeconds(0.35);
  EXPECT_GT(Bar(1, 0), frozenAt);
}

TEST_F(AttackCycleTest, AStunnedHerosBarFallsBackToItsFirstStep) {
  Start(With(PlainHero(kHero), {{"attackDelay", 2.0}}), With(PlainHero(kFoe), {{"attackDelay", 0.0}}));
  Watch(Mine());
  StartMatch();
  // At 3 seconds the bar is about halfway, since the attack would come at 2 + 2.0 = 4 seconds. The
  // next 3 seconds run past that moment while the hero stays stunned.
  StepSeconds(3);
  In([&] { Mine().SetIsStunned(true); });
  StepSeconds(3);
  EXPECT_FLOAT_EQ(Bar(1, 0), 0.05f);
  EXPECT_TRUE(attacks.empty());
}

TEST_F(AttackCycleTest, AnAttackWithEveryStepSkippedEndsNotAttacking) {
  // From slot 3 a hero that is not ranged cannot carry out its step, so the attack has nothing to
  // do. It must still clear the attacking state, or the hero would stay marked as attacking.
  Start(PlainHero(kHero), PlainHero(kFoe), 3);
  AttackWith(Mine(3));
  EXPECT_FALSE(Mine(3).isAttacking());
  EXPECT_EQ(Foe().hp(), 1000);
}

TEST_F(AttackCycleTest, AHeroWithoutAnAnimatorAttacksAgainAndAgain) {
  // The large hit points keep the foe alive through repeated hits of 100; a dead foe would stop
  // the attacks for another reason than the missing animator.
  Start(With(PlainHero(kHero), {{"attackDelay", 1.0}}), With(PlainHero(kFoe), {{"attackDelay", 0.0}, {"HP", 100000}}));
  Mine().animator.Reset();
  Watch(Mine());
  StartMatch();
  StepSeconds(8);
  EXPECT_GE(attacks.size(), 3u);
  EXPECT_FALSE(client(0).log->Contains(engine::LogLevel::Exception, ""));
}

TEST_F(AttackCycleTest, AHeroWithAnAttackDelayOfZeroNeverAttacks) {
  Start(With(PlainHero(kHero), {{"attackDelay", 0.0}}), PlainHero(kFoe));
  Watch(Mine());
  StartMatch();
  StepSeconds(5);
  EXPECT_TRUE(attacks.empty());
}

TEST_F(AttackCycleTest, TheComputersHeroesAttackFromTheHostingClient) {
  // The roles are swapped: the player's hero never attacks, and the computer's one does so at
  // about 3 seconds, costing the player's hero 100.
  Start(With(PlainHero(kHero), {{"attackDelay", 0.0}}), With(PlainHero(kFoe), {{"attackDelay", 1.0}}));
  StartMatch();
  StepSeconds(3.5);
  EXPECT_EQ(Mine().hp(), 900);
}

}  // namespace
}  // namespace battletest
