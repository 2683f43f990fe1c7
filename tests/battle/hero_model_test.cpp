/*
 * Checks the state a hero keeps during battle: hit points, knock-out and death, the values loaded
 * from its definition and level, its setters, resistances and the stats recomputed from its
 * equipment. Each test spawns a hero through Start, changes it inside client 0 with In and reads
 * the model afterwards. The hit point and equipment tests are tables whose rows give the input and
 * the complete expected state. For equipment, Wear registers an item under a resource name,
 * inserts it by that name, and Read collects the resulting stats for one comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "battle/conditions/condition.h"
#include "battle/equipment/equipment.h"
#include "tests/battle/battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

constexpr int kHero = 901;
constexpr int kFoe = 902;

// One client against the computer: hero 901 on its own slot 0, the computer's 902 facing it.
class HeroModelTest : public BattleTest {
 protected:
  // The level applies to hero 901 alone; the foe always starts at level 0. The definition is added
  // before the spawn, since the spawn refers to it by ID.
  void Start(backend::Json hero = PlainHero(kHero), int level = 0) {
    AddHero(hero);
    AddHero(PlainHero(kFoe));
    AddClient("solo");
    SpawnSide(client(0), {kHero}, level, true);
    SpawnSide(client(0), {kFoe}, 0, false);
    WaitUntilPlaced();
  }
  HeroModel& Mine() { return *HeroOn(client(0), 1, 0); }
  HeroModel& Foe() { return *HeroOn(client(0), 2, 0); }
  HeroController& Controller(HeroModel& hero) { return *hero.GetComponent<HeroController>(); }
  template <class F>
  auto In(F&& fn) {
    return client(0)(std::forward<F>(fn));
  }
};

// Replaces or adds single stats in a copy of the definition and leaves the rest of it alone.
backend::Json WithStats(backend::Json hero, const backend::Json& stats) {
  for (auto& [key, value] : stats.items()) hero["stats"][key] = value;
  return hero;
}

// ---- hit points, knock-out and death --------------------------------------------------------

struct HpCase {
  std::string name;
  int hp;
  int bodyHP;
  // Applied in order. A positive number is damage and a negative one is healing.
  std::vector<std::pair<int, EffectType>> changes;
  // May be negative: the damage past zero stays in the hit points and is not carried over to the
  // body.
  int expectedHp;
  int expectedBody;
  bool knockedOut;
  bool dead;
};
void PrintTo(const HpCase& c, std::ostream* os) { *os << c.name; }

class HitPoints : public HeroModelTest, public ::testing::WithParamInterface<HpCase> {};

TEST_P(HitPoints, FollowTheChangesInOrder) {
  const HpCase& c = GetParam();
  // The definition sets both pools, so the hero spawns with exactly the row's starting values.
  Start(WithStats(PlainHero(kHero), {{"HP", c.hp}, {"bodyHP", c.bodyHP}}));
  In([&] {
    for (auto [change, type] : c.changes) Mine().SetHp(change, type);
  });
  EXPECT_EQ(Mine().hp(), c.expectedHp);
  EXPECT_EQ(Mine().bodyHP(), c.expectedBody);
  EXPECT_EQ(Mine().isKnockedOut(), c.knockedOut);
  EXPECT_EQ(Mine().isDead(), c.dead);
}

constexpr auto N = EffectType::NORMAL;
constexpr auto H = EffectType::HEAL;

// Hit points run out first, then body hit points. In the first two rows, 30 - 50 = -20 knocks the
// hero out with its body still at 50; the next 50 empties the body and kills it, while the hit
// points stay at -20. Ordinary healing is capped, 900 + 500 giving 1000, but healing a knocked out
// hero goes to the body and may exceed its start, 50 + 100 = 150.
INSTANTIATE_TEST_SUITE_P(
    HeroModel, HitPoints,
    ::testing::Values(HpCase{"damage past zero with body hit points knocks out", 30, 50, {{50, N}}, -20, 50, true, false},
                      HpCase{"the next fifty kill the knocked out hero", 30, 50, {{50, N}, {50, N}}, -20, 0, true, true},
                      HpCase{"without body hit points the hero dies at zero", 30, 0, {{30, N}}, 0, 0, true, true},
                      HpCase{"healing stops at the maximum", 1000, 0, {{100, N}, {-500, H}}, 1000, 0, false, false},
                      HpCase{"healing a knocked out hero raises its body without limit", 30, 50, {{40, N}, {-100, H}},
                             -10, 150, true, false},
                      HpCase{"a blocked hit changes nothing", 1000, 0, {{0, EffectType::BLOCK}}, 1000, 0, false, false},
                      HpCase{"changes after death are ignored", 30, 0, {{30, N}, {-100, H}, {5, N}}, 0, 0, true, true}),
    testsupport::PrintedName());

TEST_F(HeroModelTest, ABlockedHitIsShownAndReportedButDoesNotDamage) {
  Start();
  int damaged = 0, blocked = 0;
  std::vector<std::pair<int, EffectType>> shown;
  In([&] {
    Mine().onHeroDamaged.Add([&](HeroModel&) { ++damaged; });
    Mine().OnAttackBlock.Add([&](HeroModel&) { ++blocked; });
    Mine().OnHpChange.Add([&](int change, EffectType type) { shown.emplace_back(change, type); });
    Mine().SetHp(0, EffectType::BLOCK);
    // A critical that was blocked counts as a block too, so the block event is expected twice and
    // the damage event not at all.
    Mine().SetHp(0, EffectType::CRITICAL_N_BLOCK);
  });
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(blocked, 2);
  // The change is still raised with an amount of 0, so a listener can show the block.
  EXPECT_EQ(shown, (std::vector<std::pair<int, EffectType>>{{0, EffectType::BLOCK}, {0, EffectType::CRITICAL_N_BLOCK}}));
}

TEST_F(HeroModelTest, DeathIsAnnouncedOnceAndMarksTheHeroDeadAndKnockedOut) {
  Start(WithStats(PlainHero(kHero), {{"HP", 30}, {"bodyHP", 10}}));
  std::vector<std::string> heard;
  In([&] {
    Mine().onKnockout.Add([&] { heard.push_back(Mine().isDead() ? "knockout when dead" : "knockout"); });
    Mine().onDeath.Add([&](HeroModel&) { heard.push_back("death"); });
    // Takes the hit points from 30 to -10, which is the knock-out. The next 10 empties the body
    // and kills, and the last 10 must raise nothing, because the hero is already dead.
    Mine().SetHp(40, N);
    Mine().SetHp(10, N);
    Mine().SetHp(10, N);
  });
  // The death marks the hero knocked out as well, through the same setter.
  EXPECT_EQ(heard, (std::vector<std::string>{"knockout", "death", "knockout when dead"}));
  EXPECT_TRUE(Mine().isDead());
}

TEST_F(HeroModelTest, ADeadHeroStopsAttackingAndBeingStunnedAndItsItemsAndConditionsStop) {
  Start(WithStats(PlainHero(kHero), {{"HP", 30}}));
  In([&] {
    Controller(Mine()).InsertEquipment("Buckler", 1);
    Controller(Mine()).InsertCondition("Burn", 0);
    // Both states are set before the death so that the checks below prove they were cleared and
    // not merely never set.
    Mine().SetIsAttacking(true);
    Mine().SetIsStunned(true);
  });
  // The equipment and the condition are looked up only after a step, and the two size checks stop
  // the test here if either did not arrive.
  StepAll();
  ASSERT_EQ(Mine().equipments.size(), 1u);
  ASSERT_EQ(Mine().conditions.size(), 1u);
  In([&] { Mine().SetHp(30, N); });
  StepSeconds(0.5);
  EXPECT_TRUE(Mine().isDead());
  EXPECT_FALSE(Mine().isAttacking());
  EXPECT_FALSE(Mine().isStunned());
  ASSERT_TRUE(Mine().equipments[0]);
  // The item stays in the hero's list after the death; it is switched off rather than removed.
  EXPECT_FALSE(Mine().equipments[0]->gameObject().activeSelf());
  // A condition either ended with the hero or stands still with it.
  const Condition* burn = Mine().conditions[0].Get();
  // Looks at the whole hierarchy, because a condition may be stopped through a parent that is
  // inactive.
  EXPECT_TRUE(!burn || !burn->gameObject().activeInHierarchy());
}

// ---- the definition -------------------------------------------------------------------------

TEST_F(HeroModelTest, ALevelZeroHeroLoadsExactlyItsDefinition) {
  Start();
  EXPECT_EQ(Mine().maxHp(), 1000);
  EXPECT_EQ(Mine().hp(), 1000);
  EXPECT_EQ(Mine().attackValue(), 100);
  EXPECT_EQ(Mine().heroID(), kHero);
  EXPECT_TRUE(Mine().animator);
  EXPECT_TRUE(Mine().heroAttack);
}

// Each level adds a tenth: level 3 gives a factor of 1.3, so 1000 becomes 1300. The attack is cut
// to a whole number, 55 * 1.3 = 71.5 giving 71. Current hit points start at the scaled maximum,
// not at the defined one.
TEST_F(HeroModelTest, ALevelScalesHitPointsAndAttackByTheLevelFactor) {
  Start(WithStats(PlainHero(kHero), {{"HP", 1000}, {"attackValue", 55}}), 3);
  EXPECT_EQ(Mine().Level(), 3);
  EXPECT_EQ(Mine().maxHp(), 1300);
  EXPECT_EQ(Mine().hp(), 1300);
  EXPECT_EQ(Mine().attackValue(), 71);
  EXPECT_TRUE(client(0).log->Contains(engine::LogLevel::Info, "MY HERO LEVEL 901 3 "));
  EXPECT_TRUE(client(0).log->Contains(engine::LogLevel::Info, " 55 1.3"));
}

// Spawns without Start because the level has to go to a hero on the computer's side. Level 10
// doubles the 1000 hit points, the same tenth per level as for a player's hero.
TEST_F(HeroModelTest, AComputerHeroKeepsTheLevelItsParticipantSent) {
  AddHero(PlainHero(kHero));
  AddClient("solo");
  SpawnSide(client(0), {kHero}, 10, false);
  WaitUntilPlaced();
  EXPECT_EQ(HeroOn(client(0), 2, 0)->Level(), 10);
  EXPECT_EQ(HeroOn(client(0), 2, 0)->maxHp(), 2000);
}

TEST_F(HeroModelTest, TheSlotIsOnTheLocalGridForOwnHeroesAndOnTheOpposingOneForTheComputers) {
  Start();
  EXPECT_TRUE(In([&] { return Mine().isMine(); }));
  EXPECT_FALSE(In([&] { return Foe().isMine(); }));
  // TargetManager is asked without naming a client, so the comparison has to run inside client 0
  // for its allies and enemies to be the ones meant.
  In([&] {
    EXPECT_EQ(Mine().slot(), TargetManager::GetAllies()[0]);
    EXPECT_EQ(Foe().slot(), TargetManager::GetEnemies()[0]);
  });
}

// With a maximum of 0 there is no share of life to draw. The bar is made invisible and the case is
// logged as an error.
TEST_F(HeroModelTest, AHeroWithoutMaximumHitPointsHasAnEmptyBarAndItIsLogged) {
  Start(WithStats(PlainHero(kHero), {{"HP", 0}}));
  Slot& slot = *In([&] { return Mine().slot(); });
  In([&] { slot.UpdateLifeBar(); });
  EXPECT_TRUE(client(0).HasError("has no maximum hit points, its bar is empty"));
  for (const auto& image : slot.currentLifeUI) EXPECT_EQ(image->alpha(), 0.f);
}

// ---- setters --------------------------------------------------------------------------------

TEST_F(HeroModelTest, SettersClampWhatTheySend) {
  Start();
  In([&] {
    Mine().SetAttackDelay(0.05f);
    Mine().SetBlockChance(130);
    Mine().SetCriticalChance(-5);
  });
  EXPECT_FLOAT_EQ(Mine().attackDelay(), 0.1f);
  EXPECT_FLOAT_EQ(Mine().blockChance(), 100);
  EXPECT_FLOAT_EQ(Mine().criticalChance(), 0);
  In([&] { Mine().SetBlockChance(-5); });
  EXPECT_FLOAT_EQ(Mine().blockChance(), 0);
}

// The counters follow the calls, not the changes of state: thawing counts like freezing, and
// clearing a stun that was never set still counts once.
TEST_F(HeroModelTest, EveryFreezeAndStunMessageIsCounted) {
  Start();
  In([&] {
    Mine().SetIsFrozen(true);
    Mine().SetIsFrozen(false);
    Mine().SetIsStunned(false);
  });
  EXPECT_EQ(Mine().freezeTickTime, 2);
  EXPECT_EQ(Mine().stunTickTime, 1);
}

TEST_F(HeroModelTest, ASwapMessageRaisesTheSwapAfterStoringTheSlot) {
  Start();
  int seen = -1;
  In([&] {
    // The handler reads the slot from the model itself, so it sees 4 only if the slot is stored
    // before the event is raised.
    Mine().onSwap.Add([&] { seen = Mine().SlotID(); });
    Mine().SetSlotID(4);
  });
  EXPECT_EQ(seen, 4);
}

// ---- resistances ----------------------------------------------------------------------------

TEST_F(HeroModelTest, ResistancesMultiplyAndNeverGoBelowZero) {
  Start();
  HeroModel& hero = Mine();
  // Without an entry for the kind, the factor is 1 and the damage passes unchanged.
  EXPECT_FLOAT_EQ(hero.GetTotalResistence(Modifier::FIRE), 1);
  // The kind appears twice, but only the first entry counts. The modifiers below all multiply: 0.5
  // * 0.8 * 0.8 = 0.32. With the second entry included the result would be 0.032.
  hero.resistences = {{Modifier::NORMAL, 0.5f}, {Modifier::NORMAL, 0.1f}};
  hero.resistenceModifiers = {{Modifier::NORMAL, 0.8f}, {Modifier::FIRE, 0.1f}, {Modifier::NORMAL, 0.8f}};
  EXPECT_FLOAT_EQ(hero.GetTotalResistence(Modifier::NORMAL), 0.32f);
  EXPECT_FLOAT_EQ(hero.GetTotalResistence(Modifier::FIRE), 0.1f);
  // A negative factor would turn damage into healing, so the total is held at 0.
  hero.resistenceModifiers = {{Modifier::SPELL, -0.5f}};
  EXPECT_FLOAT_EQ(hero.GetTotalResistence(Modifier::SPELL), 0);
}

// ---- the stat refresh -----------------------------------------------------------------------

struct Item {
  std::string name;
  std::vector<Equipment::StatsChanges> rows;
  int level = 1;
  // Copied to keepEquippedItens. When false, as by default, the item takes the place of the one
  // worn before; when true, both stay on.
  bool keep = false;
  int stack = 1;
};

// A snapshot of the stats that equipment can change, compared as a whole so that an item altering
// the wrong stat fails the row as well.
struct Stats {
  int attack;
  float delay;
  float block;
  float critical;
  float normalFactor;
  // Reals within single-precision rounding.
  friend bool operator==(const Stats& a, const Stats& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-5f; };
    return a.attack == b.attack && near(a.delay, b.delay) && near(a.block, b.block) && near(a.critical, b.critical) &&
           near(a.normalFactor, b.normalFactor);
  }
  friend std::ostream& operator<<(std::ostream& os, const Stats& s) {
    return os << "attack " << s.attack << ", delay " << s.delay << ", block " << s.block << ", critical " << s.critical
              << ", normal factor " << s.normalFactor;
  }
};

struct RefreshCase {
  std::string name;
  std::vector<Item> items;
  Stats expected;
};
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

// Only the stat, the value and the multiplier are required. A multiplier of 1 and a value of 0 are
// the neutral settings, and the per-level parts default to 0.
Equipment::StatsChanges Row(AdaptableStats stat, int valueModifier, float valueMultiplier, float valuePerLevel = 0,
                            float multiplierPerLevel = 0) {
  Equipment::StatsChanges row;
  row.stat = stat;
  row.valueModifier = valueModifier;
  row.valueMultiplier = valueMultiplier;
  row.valuePerLevel = valuePerLevel;
  row.multiplierPerLevel = multiplierPerLevel;
  return row;
}

class StatRefresh : public HeroModelTest, public ::testing::WithParamInterface<RefreshCase> {
 protected:
  void Wear(const std::vector<Item>& items) {
    In([&] {
      for (const Item& item : items) {
        // The item is captured by value because the registered builder can be called after this
        // loop has moved on. It must be registered before InsertEquipment, which refers to it by
        // name alone.
        engine::Resources::Register("Equipments/" + item.name, [item](engine::GameObject& root) {
          Equipment& e = root.AddComponent<Equipment>();
          e.statsChanges = item.rows;
          e.keepEquippedItens = item.keep;
          e.stack = item.stack;
        });
        Controller(Mine()).InsertEquipment(item.name, item.level);
      }
    });
  }
  Stats Read() {
    return {Mine().attackValue(), Mine().attackDelay(), Mine().blockChance(), Mine().criticalChance(),
            Mine().GetTotalResistence(Modifier::NORMAL)};
  }
};

TEST_P(StatRefresh, AppliesEveryItemInOrder) {
  // Starting values other than 0 let the rows show additions and multiplications on every stat,
  // and they reappear in each expected result that an item does not touch.
  Start(WithStats(PlainHero(kHero), {{"attackDelay", 0.8}, {"blockChance", 10.0}, {"criticalChance", 5.0}}));
  Wear(GetParam().items);
  EXPECT_EQ(Read(), GetParam().expected);
}

using S = AdaptableStats;

// A row's value is added before its multiplier applies, so the critical chance becomes (5 + 5) * 2
// = 20 and not 15. Limits hold afterwards: the delay 0.8 - 1 stops at 0.1, and the block chance 10
// + 200 stops at 100. Two kept rings give 100 + 10 + 10 = 120, as does one item with a stack of 2,
// whereas the replaced item leaves just 100 + 10 = 110.
INSTANTIATE_TEST_SUITE_P(
    HeroModel, StatRefresh,
    ::testing::Values(
        RefreshCase{"no item", {}, {100, 0.8f, 10, 5, 1}},
        RefreshCase{"an attack row at level three", {{"Sword", {Row(S::ATTACK, 5, 1, 2, 0.1f)}, 3}}, {133, 0.8f, 10, 5, 1}},
        RefreshCase{"attack speed stops at the floor", {{"Boots", {Row(S::ATTACK_SPEED, -1, 1)}}}, {100, 0.1f, 10, 5, 1}},
        RefreshCase{"two identical items apply twice",
                    {{"Ring", {Row(S::ATTACK, 10, 1)}, 1, true}, {"Ring", {Row(S::ATTACK, 10, 1)}, 1, true}},
                    {120, 0.8f, 10, 5, 1}},
        RefreshCase{"a stack of two applies twice", {{"Pair", {Row(S::ATTACK, 10, 1)}, 1, false, 2}}, {120, 0.8f, 10, 5, 1}},
        RefreshCase{"a replaced item no longer counts",
                    {{"Old", {Row(S::ATTACK, 50, 1)}}, {"New", {Row(S::ATTACK, 10, 1)}}},
                    {110, 0.8f, 10, 5, 1}},
        RefreshCase{"block chance stops at one hundred", {{"Shield", {Row(S::BLOCK_CHANCE, 200, 1)}}}, {100, 0.8f, 100, 5, 1}},
        RefreshCase{"critical chance adds then multiplies", {{"Eye", {Row(S::CRITICAL_CHANCE, 5, 2)}}}, {100, 0.8f, 10, 20, 1}},
        RefreshCase{"an armour row changes no stat", {{"Plate", {Row(S::ARMOR, 5, 3)}}}, {100, 0.8f, 10, 5, 1}},
        RefreshCase{"a resistance row", {{"Cloak", {Row(S::RESISTENCE, 0, 0.9f, 0, 0.1f)}}}, {100, 0.8f, 10, 5, 0.8f}}),
    testsupport::PrintedName());

TEST_F(StatRefresh, AResistanceRowGivesTheSameReductionAtEveryRefresh) {
  Start();
  Wear({{"Cloak", {Row(S::RESISTENCE, 0, 0.9f, 0, 0.1f)}}});
  In([&] {
    // The item was already applied when it was put on. If a refresh built on the previous result
    // instead of starting afresh, the factor would move away from 0.8 with each call.
    Mine().RefreshStats();
    Mine().RefreshStats();
  });
  EXPECT_FLOAT_EQ(Mine().GetTotalResistence(Modifier::NORMAL), 0.8f);
}

TEST_F(StatRefresh, RemovingAnItemTakesItsChangesAway) {
  Start();
  In([&] {
    engine::Resources::Register("Equipments/Axe", [](engine::GameObject& root) {
      Equipment& e = root.AddComponent<Equipment>();
      e.statsChanges = {Row(S::ATTACK, 40, 1)};
      // Items are inserted by name but removed by this ID, so the test needs a known one.
      e.equipmentID = 77;
    });
    Controller(Mine()).InsertEquipment("Axe", 1);
  });
  // Confirms that the axe took effect, 100 + 40, since otherwise the return to 100 would prove
  // nothing.
  ASSERT_EQ(Mine().attackValue(), 140);
  In([&] { Controller(Mine()).RemoveEquipment(77); });
  EXPECT_EQ(Mine().attackValue(), 100);
  EXPECT_TRUE(Mine().equipments.empty());
}

}  // namespace
}  // namespace battletest
