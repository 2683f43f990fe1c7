// The damage, condition and removal actions on the heroes of a battle against the computer, and
// the chain's sides, slots and runs.

#include <gtest/gtest.h>

#include "battle/actions/action_damage.h"
#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/conditions/burn.h"
#include "battle/conditions/poison.h"
#include "battle/definitions/card_model.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using backend::Json;

// Starts action chains built from JSON on heroes of a stepped battle and checks the hit points,
// conditions, timing and slots that result. Spawn places the heroes, Card assembles a chain on a
// new object, Play starts it for the human or the computer on a slot, and Run moves time on so
// that waiting steps fall due. An undelayed first hit lands inside Play itself, so some tests look
// before the first Run. Damage writes the JSON of a single action for the tests that need just one
// hit.
class CardActionsOnHeroes : public LocalBattle {
 protected:
  // A played card: a card model at `level` and the chain the JSON describes, scaled by the card.
  ActionHandler& Card(int level, const char* actions, float delayBetweenActions = 0.f) {
    auto& go = engine::GameObject::Create("Card");
    // Kept inactive while it is assembled: components of an active object start up as they are
    // added, which would be before the level and the action fields are written.
    go.SetActive(false);
    go.AddComponent<CardModel>().level = level;
    Json handler = Json::object();
    handler["delayBetweenActions"] = delayBetweenActions;
    EXPECT_TRUE(battle::BuildActions(go, handler, Json::parse(actions), "test card"));
    go.SetActive(true);
    // One frame lets the actions take their level from the card, so level 5 gives the factor 5 /
    // 10 + 1 = 1.5 before Play.
    Step(1, kDt);
    return *go.GetComponent<ActionHandler>();
  }
  static void Play(ActionHandler& card, bool isHuman, Slot* slot) {
    // The owner goes in both as the handler's field and as the argument, so the two cannot
    // disagree.
    card.isHuman = isHuman;
    card.StartAction(isHuman, slot);
  }
  static std::string Damage(int value, const std::string& modifier, const std::string& team = "ENEMY",
                            const std::string& target = "FRONT", const std::string& type = "DAMAGE",
                            float delay = 0.f, bool destroy = false) {
    // Gives one JSON object, not an array, so callers put the brackets around it. isCardLevel is
    // on, so the value scales with the card; tests that want the plain value pass level 0, whose
    // factor is 1. The strings are pasted in unescaped and must not contain quotes.
    return R"({"kind": "ActionDamage", "order": 0, "isCardLevel": true, "delayBetweenAttacks": )" +
           std::to_string(delay) + R"(, "destroyWhenDone": )" + (destroy ? "true" : "false") +
           R"(, "attackOrder": [{"value": )" + std::to_string(value) + R"(, "type": ")" + type +
           R"(", "teamType": ")" + team + R"(", "targetType": ")" + target + R"(", "modifier": ")" + modifier +
           R"("}]})";
  }
};

struct HitCase {
  std::string what;
  std::string type;
  std::string modifier;
  int level;
  int change;  // the hit-point change reported: damage positive, healing negative
  EffectType effect;
  friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.what; }
};

class DamageAction : public CardActionsOnHeroes, public ::testing::WithParamInterface<HitCase> {};

// Against hero 2: fire 0.5, poison 0.9, everything else 1.
TEST_P(DamageAction, ChangesTheTargetsHitPointsByTheRule) {
  const HitCase& c = GetParam();
  HeroModel& target = Spawn(kResistantHero, 0, /*isHuman=*/false);
  // Wounds the hero first so that the heal case has room to restore 13 points, and does so before
  // the listener is attached so that this change is not recorded.
  Controller(target).DamageHp(100, false, false, EffectType::NORMAL);
  std::vector<std::pair<int, EffectType>> changes;
  target.OnHpChange += [&changes](int change, EffectType e) { changes.emplace_back(change, e); };
  ActionHandler& card = Card(c.level, ("[" + Damage(10, c.modifier, "ENEMY", "FRONT", c.type) + "]").c_str());
  Play(card, true, &Opposing(0));
  // Stops the test here when no change was reported, since the next lines index the first entry.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, c.change);
  EXPECT_EQ(changes[0].second, c.effect);
}

// The value is scaled by level / 10 + 1, then by the target's factor for the modifier, and the
// fraction is dropped: fire gives 10 x 1.5 x 0.5 = 7.5, reported as 7, and poison 10 x 1 x 0.9 =
// 9. The heal is scaled by level but not by the fire factor: 10 x 1.3 = 13, reported as -13.
INSTANTIATE_TEST_SUITE_P(
    Orders, DamageAction,
    ::testing::Values(HitCase{"fire 10 at level 5", "DAMAGE", "FIRE", 5, 7, EffectType::NORMAL},
                      HitCase{"spectral 10 at level 5", "DAMAGE", "SPECTRAL", 5, 15, EffectType::SPECTRAL},
                      HitCase{"poison 10 at level 0", "DAMAGE", "POISON", 0, 9, EffectType::NORMAL},
                      HitCase{"piercing 10 at level 10", "DAMAGE", "PIERCING", 10, 20, EffectType::NORMAL},
                      HitCase{"heal 10 at level 3", "HEAL", "FIRE", 3, -13, EffectType::HEAL}),
    testsupport::PrintedName());

struct SideCase {
  std::string what;
  bool isHuman;
  std::string team;
  bool hitsLocalGrid;
  friend void PrintTo(const SideCase& c, std::ostream* os) { *os << c.what; }
};

class ActionSides : public CardActionsOnHeroes, public ::testing::WithParamInterface<SideCase> {};

// Every client sees its own team as the local grid: the computer opponent's enemies are there.
TEST_P(ActionSides, FollowTheChainsOwner) {
  HeroModel& local = Spawn(kPlainHero, 0, true);
  HeroModel& opposing = Spawn(kPlainHero, 0, false);
  ActionHandler& card = Card(0, ("[" + Damage(10, "PURE", GetParam().team) + "]").c_str());
  // No slot is given, so the side depends on the owner and the team alone.
  Play(card, GetParam().isHuman, nullptr);
  // Both heroes are checked, so a hit on the wrong side, on both sides or on neither fails.
  EXPECT_EQ(local.hp(), GetParam().hitsLocalGrid ? 990 : 1000);
  EXPECT_EQ(opposing.hp(), GetParam().hitsLocalGrid ? 1000 : 990);
}

// The team is relative to the owner: the local grid is hit when a human aims at ALLY or the
// computer aims at ENEMY, and the opposing grid in the other two pairings.
INSTANTIATE_TEST_SUITE_P(Owners, ActionSides,
                         ::testing::Values(SideCase{"the player's enemy", true, "ENEMY", false},
                                           SideCase{"the player's ally", true, "ALLY", true},
                                           SideCase{"the computer's enemy", false, "ENEMY", true},
                                           SideCase{"the computer's ally", false, "ALLY", false}),
                         testsupport::PrintedName());

TEST_F(CardActionsOnHeroes, AnActionWithoutATargetSlotSelectsFromSlotZero) {
  HeroModel& first = Spawn(kPlainHero, 0, false);
  HeroModel& second = Spawn(kPlainHero, 1, false);
  // SELF aims at the starting slot itself, here on the enemy side, so the null slot must have been
  // taken as slot 0 for the first hero to be the one hit.
  Play(Card(0, ("[" + Damage(10, "PURE", "ENEMY", "SELF") + "]").c_str()), true, nullptr);
  EXPECT_EQ(first.hp(), 990);
  EXPECT_EQ(second.hp(), 1000);
}

TEST_F(CardActionsOnHeroes, AnOrderWithoutTargetsStillWaitsItsDelay) {
  HeroModel& target = Spawn(kPlainHero, 0, false);
  // The SELF_RANDOM entry finds no target here although a hero stands on slot 0, so the single
  // change recorded below comes from the FRONT entry after it.
  ActionHandler& card = Card(0, R"([{"kind": "ActionDamage", "order": 0, "delayBetweenAttacks": 0.3,
      "attackOrder": [{"value": 10, "type": "DAMAGE", "teamType": "ENEMY", "targetType": "SELF_RANDOM", "modifier": "PURE"},
                      {"value": 10, "type": "DAMAGE", "teamType": "ENEMY", "targetType": "FRONT", "modifier": "PURE"}]}])");
  std::vector<double> at;
  target.OnHpChange += [&at](int, EffectType) { at.push_back(engine::Time::timeAsDouble()); };
  const double start = engine::Time::timeAsDouble();
  Play(card, true, &Opposing(0));
  Run(1.0);
  ASSERT_EQ(at.size(), 1u);
  // The wait ends on the first frame at or past 0.3 s, so the hit may come up to one frame late;
  // the small extra term absorbs rounding.
  EXPECT_GE(at[0] - start, 0.3);
  EXPECT_LE(at[0] - start, 0.3 + kDt + 1e-6);
}

// Each order picks its targets when its turn comes: a hero that moved into the front meanwhile
// is the one hit.
TEST_F(CardActionsOnHeroes, EachOrderChoosesItsTargetsAfterTheWaitOfTheOneBefore) {
  HeroModel& front = Spawn(kPlainHero, 0, false);
  HeroModel& back = Spawn(kPlainHero, 3, false);
  ActionHandler& card = Card(0, R"([{"kind": "ActionDamage", "order": 0, "delayBetweenAttacks": 0.3,
      "attackOrder": [{"value": 10, "type": "DAMAGE", "teamType": "ENEMY", "targetType": "FRONT", "modifier": "PURE"},
                      {"value": 20, "type": "DAMAGE", "teamType": "ENEMY", "targetType": "FRONT", "modifier": "PURE"}]}])");
  Play(card, true, &Opposing(0));
  // The first order hits within Play, before any frame has run; the 0.3 s wait follows it.
  EXPECT_EQ(front.hp(), 990);
  Controller(front).DamageHp(5000, false, false, EffectType::NORMAL);  // dies; the back hero steps up
  SwapManager::instance()->SwapHero(front, back);
  // Long enough for the 0.3 s wait to end. Had the second order picked its target at the start,
  // the back hero would still be at 1000 instead of 1000 - 20 = 980.
  Run(0.5);
  EXPECT_EQ(back.hp(), 980);
}

// A card's chain may be started again while an earlier run still waits: the earlier run's later
// orders still aim from its own slot.
TEST_F(CardActionsOnHeroes, ARunStartedAgainLeavesTheEarlierRunsTargetsAlone) {
  HeroModel& left = Spawn(kPlainHero, 0, false);
  HeroModel& middle = Spawn(kPlainHero, 1, false);
  ActionHandler& card = Card(0, R"([{"kind": "ActionDamage", "order": 0, "delayBetweenAttacks": 0.5,
      "attackOrder": [{"value": 10, "type": "DAMAGE", "teamType": "ENEMY", "targetType": "SELF", "modifier": "PURE"},
                      {"value": 100, "type": "DAMAGE", "teamType": "ENEMY", "targetType": "SELF", "modifier": "PURE"}]}])");
  Play(card, true, &Opposing(0));
  // Starts the second run halfway through the first one's wait. The first run hits at 0 and 0.5 s,
  // the second at 0.25 and 0.75 s.
  Run(0.25);
  Play(card, true, &Opposing(1));
  Run(1.0);
  // Each hero takes 10 + 100 from its own run. If the runs shared one target slot, the first run's
  // 100 would land on the middle hero, leaving 990 and 790.
  EXPECT_EQ(left.hp(), 1000 - 110);
  EXPECT_EQ(middle.hp(), 1000 - 110);
}

TEST_F(CardActionsOnHeroes, AHeroAttackActionMakesTheHeroOnTheSlotAttackAtOnce) {
  HeroModel& attacker = Spawn(kPlainHero, 1, true);
  HeroModel& target = Spawn(kPlainHero, 1, false);
  ActionHandler& card = Card(0, R"([{"kind": "ActionDamage", "order": 0, "useHeroAttack": true}])");
  // The chain starts on the attacker's own slot, because with useHeroAttack the hero standing
  // there does the hitting; the action therefore lists no attack orders.
  Play(card, true, &Local(1));
  // Checked before any frame runs: the attack has to begin inside Play.
  EXPECT_TRUE(attacker.isAttacking());
  Run(1.0);
  EXPECT_EQ(target.hp(), 1000 - 50);
}

struct DestroyCase {
  std::string what;
  bool isHuman;
  bool kept;
  friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.what; }
};

class DestroyWhenDone : public CardActionsOnHeroes, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyWhenDone, EndsOnlyAHumanOwnersCard) {
  // Puts the hero on the side opposite the card's owner, so that ENEMY finds a target in both
  // cases.
  Spawn(kPlainHero, 0, !GetParam().isHuman);
  ActionHandler& card = Card(0, ("[" + Damage(10, "PURE", "ENEMY", "FRONT", "DAMAGE", 0.2f, true) + "]").c_str());
  // Taken before the run, because the card reference must not be used once its object is
  // destroyed; the handle turns false instead.
  const engine::Handle<engine::GameObject> object = card.gameObject();
  Play(card, GetParam().isHuman, nullptr);
  // Runs past the 0.2 s delay after the hit, so the end of the action has been reached.
  Run(0.5);
  EXPECT_EQ(static_cast<bool>(object), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Owners, DestroyWhenDone,
                         ::testing::Values(DestroyCase{"the player's card", true, false},
                                           DestroyCase{"the computer's card", false, true}),
                         testsupport::PrintedName());

TEST_F(CardActionsOnHeroes, AConditionActionPutsEachConditionOnEveryTargetAtTheActionsLevel) {
  HeroModel& a = Spawn(kPlainHero, 0, false);
  HeroModel& b = Spawn(kPlainHero, 1, false);
  ActionHandler& card = Card(5, R"([{"kind": "ActionCondition", "order": 0, "isCardLevel": true,
      "conditions": ["Burn", "Poison"], "targetType": "FRONTROW", "teamTarget": "ENEMY", "delayBetweenConditions": 0.2}])");
  Play(card, true, nullptr);
  // The wait comes before each condition, not after it: Burn arrives at about 0.2 s and Poison at
  // about 0.4 s. That is why one is running at 0.25 s and two at 0.45 s.
  EXPECT_TRUE(a.conditions.empty());
  Run(0.25);
  ASSERT_EQ(Running(a).size(), 1u);
  Run(0.2);
  ASSERT_EQ(Running(a).size(), 2u);
  ASSERT_EQ(Running(b).size(), 2u);
  // Card level 5 gives 5 / 10 + 1 = 1.5, and the conditions run in the order the action lists
  // them.
  EXPECT_FLOAT_EQ(Running(a)[0]->levelModifier, 1.5f);
  EXPECT_NE(dynamic_cast<Burn*>(Running(a)[0]), nullptr);
  EXPECT_NE(dynamic_cast<Poison*>(Running(a)[1]), nullptr);
}

TEST_F(CardActionsOnHeroes, ARemovalTakesOffEveryConditionOfItsTypesAndLeavesTheOthers) {
  HeroModel& hero = Spawn(kPlainHero, 0, true);
  // Two of the three share type 3, Burn and BurnStrong, so the removal must not stop at its first
  // match.
  for (const char* name : {"Burn", "Poison", "BurnStrong"}) Controller(hero).InsertCondition(name, 0);
  Run(0.1);
  ASSERT_EQ(Running(hero).size(), 3u);
  ActionHandler& card = Card(0, R"([{"kind": "ActionRemoveCondition", "order": 0, "conditionsTypeIDs": [3],
      "targetType": "SELF", "teamTarget": "ALLY"}])");
  Play(card, true, &Local(0));
  Run(0.1);
  ASSERT_EQ(Running(hero).size(), 1u);
  EXPECT_NE(dynamic_cast<Poison*>(Running(hero)[0]), nullptr);
  EXPECT_TRUE(log_.Has(engine::LogLevel::Info, "Doing remove condition"));
}

// With storeHeroModel the chain follows the hero it started on: a swap by the first action
// counts for the second, one during the second's wait for the third.
TEST_F(CardActionsOnHeroes, AChainThatFollowsItsHeroGetsTheHerosSlotAfterEachStart) {
  HeroModel& hero = Spawn(kPlainHero, 3, true);
  // Slots 0 and 4 are filled too, so each swap below exchanges two heroes.
  Spawn(kPlainHero, 0, true);
  Spawn(kPlainHero, 4, true);
  auto& go = engine::GameObject::Create("Card");
  ActionHandler& chain = go.AddComponent<ActionHandler>();
  chain.storeHeroModel = true;
  chain.delayBetweenActions = 0.5f;
  std::vector<int> slots;
  chain.InsertAction([&](Slot* s) { slots.push_back(s->SlotID); SwapManager::instance()->SwapHeroByID(hero, 0); }, {}, 0);
  chain.InsertAction([&](Slot* s) { slots.push_back(s->SlotID); }, {}, 1);
  chain.InsertAction([&](Slot* s) { slots.push_back(s->SlotID); }, {}, 2);
  chain.StartAction(true, &Local(3));
  Run(0.25);
  // Moves the hero while the chain is still in progress. The second action must report slot 0,
  // where the first one put the hero, and the third must report 4.
  SwapManager::instance()->SwapHeroByID(hero, 4);
  Run(1.0);
  EXPECT_EQ(slots, (std::vector<int>{3, 0, 4}));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Stored Model = " + hero.name() + "Slot ID0"));
}

// The road of a skill in the game: the hero's attack hits, the skill's chain starts on the
// attacker's slot, and its condition reaches the hero it hit at the attacker's level.
TEST_F(CardActionsOnHeroes, AHerosSkillPutsItsConditionOnTheHeroItHitAtTheHerosLevel) {
  // Armor, critical and block chances are zero, so the damage expected at the end is exact. The
  // file has to be written before the templates are registered from the folder.
  Write("heroes/hero_3.json", R"({"heroID": 3, "stats": {"HP": 1000, "armor": 0, "maxArmor": 0, "bodyHP": 0,
       "attackType": "MELEE", "attackDelay": 0, "attackValue": 50, "criticalChance": 0, "criticalMultiplier": 1.5,
       "blockChance": 0, "blockReduction": 0.8, "price": 150, "faction": "RED", "rarity": "Common",
       "untargetableByEquipments": false, "isBlocked": false, "resistences": []},
     "attack": {"delayBetweenAttacks": 0.1, "hasAction": true, "actionBeforeAttack": false,
       "attackOrder": [{"valueModifier": 0, "valueMultiplier": 1.0, "type": "DAMAGE", "modifier": "NORMAL",
                        "targetType": "FRONT", "teamType": "ENEMY", "specialModifiers": []}],
       "actionHandler": {"storeHeroModel": false, "delayBetweenActions": 0.0},
       "actions": [{"kind": "ActionCondition", "order": 0, "isHeroLevel": true, "conditions": ["Burn10"],
                    "targetType": "FRONT", "teamTarget": "ENEMY", "delayBetweenConditions": 0}]},
     "appearance": {"animator": "hero3", "sideSkeletons": []}})");
  RegisterDefinitionTemplates(Folder());
  Condition("Burn10", "Burn", 3, 3, 10);
  RegisterFixtureTemplates();
  // Level 5 gives the factor 1.5 for both the attack, 50 x 1.5 = 75, and the condition, 10 x 1.5 =
  // 15 a tick.
  HeroModel& attacker = Spawn(3, 1, /*isHuman=*/false, /*level=*/5);
  HeroModel& target = Spawn(kPlainHero, 1, true);
  Controller(attacker).AttackNow();
  // Long enough for the hit and the three ticks: 1000 - 75 - 45 leaves 880.
  Run(3.5);
  // The hit, then three ticks of floor(1.5 x 10).
  EXPECT_EQ(target.hp(), 1000 - 75 - 3 * 15);
  // The chain starts on the attacker's slot, so this makes sure the condition did not land on the
  // attacker itself.
  EXPECT_EQ(attacker.hp(), attacker.maxHp());
}

}  // namespace
}  // namespace battletest
