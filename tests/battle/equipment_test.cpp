// Equipment items on heroes of a battle against the computer: durability and the timer, the
// triggers and effects, replacement and removal, and the item's own chain.

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/conditions/stun.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

class EquipmentOnHero : public LocalBattle {
 protected:
  // An item file of the fixture; `extra` is spliced into its JSON object.
  void Item(const std::string& name, int id, const std::string& trigger, const std::string& effect,
            const std::string& wear, float durability, const std::string& extra = "") {
    Write("equipment/" + name + ".json",
          R"({"name": ")" + name + R"(", "equipmentID": )" + std::to_string(id) + R"(, "equipmentTrigger": ")" +
              trigger + R"(", "equipmentEffect": ")" + effect + R"(", "breakCondition": ")" + wear +
              R"(", "itemDurability": )" + std::to_string(durability) + extra + "}");
  }
  // The names of the templates the hero's items were made from, in the order worn.
  static std::vector<std::string> Worn(const HeroModel& hero) {
    std::vector<std::string> names;
    for (const auto& h : hero.equipments)
      if (const Equipment* e = h.Get()) names.push_back(TemplateName(*e));
    return names;
  }
  static std::string TemplateName(const Equipment& e) {
    std::string name = e.gameObject().name();
    if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
    return name;
  }
  static bool Wears(const HeroModel& hero, const std::string& name) {
    const auto names = Worn(hero);
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  static Equipment* Worn(const HeroModel& hero, const std::string& name) {
    for (const auto& h : hero.equipments)
      if (Equipment* e = h.Get(); e && TemplateName(*e) == name) return e;
    return nullptr;
  }
};

struct DurabilityCase {
  float durability;
  float perLevel;
  int level;
  int events;
  friend void PrintTo(const DurabilityCase& c, std::ostream* os) {
    *os << c.durability << " plus " << c.perLevel << " at level " << c.level;
  }
};

class ItemDurability : public EquipmentOnHero, public ::testing::WithParamInterface<DurabilityCase> {};

TEST_P(ItemDurability, LastsItsNumberOfWearEvents) {
  const DurabilityCase& c = GetParam();
  Item("Worn", 40, "NEXT_ATTACK_END", "NONE", "ATTACK", c.durability,
       R"(, "durabilityPerLevel": )" + std::to_string(c.perLevel));
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("Worn", c.level);
  for (int i = 1; i < c.events; ++i) hero.onAttackEnd.Raise(hero);
  EXPECT_TRUE(Wears(hero, "Worn"));
  hero.onAttackEnd.Raise(hero);
  EXPECT_FALSE(Wears(hero, "Worn"));
}

INSTANTIATE_TEST_SUITE_P(Items, ItemDurability,
                         ::testing::Values(DurabilityCase{3.f, 0.5f, 12, 9}, DurabilityCase{1.f, 0.f, 0, 1},
                                           DurabilityCase{6.f, 0.2f, 5, 7}, DurabilityCase{10.f, 0.25f, 3, 11}),
                         testsupport::PrintedName());

TEST_F(EquipmentOnHero, ATimedItemCountsItsDurabilityInSeconds) {
  Item("Hourglass", 41, "INSTANT", "NONE", "TIMED", 2.f);
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("Hourglass", 0);
  const double gone = RunUntil([&] { return !Wears(hero, "Hourglass"); }, 5);
  EXPECT_GE(gone, 2.0);
  EXPECT_LE(gone, 2.0 + 2 * kDt);
}

struct ArmorCase {
  int level;
  int perRun;
  friend void PrintTo(const ArmorCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class ArmorRow : public EquipmentOnHero, public ::testing::WithParamInterface<ArmorCase> {};

TEST_P(ArmorRow, AddsItsArmourAtEveryRunOfTheEffect) {
  Item("Plate", 42, "NEXT_ATTACK_START", "NONE", "BLOCK", 5.f,
       R"(, "statsChanges": [{"valueModifier": 2, "valueMultiplier": 1.0, "stat": "ARMOR"}])");
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("Plate", GetParam().level);
  hero.onAttackStart.Raise(hero);
  EXPECT_EQ(hero.armor(), GetParam().perRun);
  hero.onAttackStart.Raise(hero);
  EXPECT_EQ(hero.armor(), 2 * GetParam().perRun);
}

INSTANTIATE_TEST_SUITE_P(Levels, ArmorRow, ::testing::Values(ArmorCase{15, 3}, ArmorCase{9, 2}, ArmorCase{0, 2}),
                         testsupport::PrintedName());

TEST_F(EquipmentOnHero, AnItemWornByItsFirstAttackRunsItsEffectThenGoes) {
  Item("Spark", 43, "NEXT_ATTACK_END", "NONE", "ATTACK", 1.f,
       R"(, "statsChanges": [{"valueModifier": 1, "valueMultiplier": 1.0, "stat": "ARMOR"}])");
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("Spark", 0);
  hero.onAttackEnd.Raise(hero);
  EXPECT_EQ(hero.armor(), 1);
  EXPECT_FALSE(Wears(hero, "Spark"));
  hero.onAttackEnd.Raise(hero);
  EXPECT_EQ(hero.armor(), 1);
}

TEST_F(EquipmentOnHero, ARemovedItemsTriggerRunsNoMore) {
  Item("Plate", 42, "NEXT_ATTACK_START", "NONE", "BLOCK", 5.f,
       R"(, "statsChanges": [{"valueModifier": 2, "valueMultiplier": 1.0, "stat": "ARMOR"}])");
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("Plate", 0);
  Controller(hero).RemoveEquipment(42);
  hero.onAttackStart.Raise(hero);
  EXPECT_EQ(hero.armor(), 0);
}

TEST_F(EquipmentOnHero, ABoostCountsPastItsBoundByOneAndStops) {
  Item("Idol", 44, "DAMAGE_TAKEN", "TRIGGER_BOOST_STAT", "BLOCK", 5.f,
       R"(, "maxStack": 2, "statsChanges": [{"valueModifier": 8, "valueMultiplier": 1.0, "stat": "ATTACK"}])");
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("Idol", 0);
  std::vector<int> stacks{Worn(hero, "Idol")->stack};
  for (int i = 0; i < 3; ++i) {
    Controller(hero).DamageHp(10, false, false, EffectType::NORMAL);
    stacks.push_back(Worn(hero, "Idol")->stack);
  }
  EXPECT_EQ(stacks, (std::vector<int>{1, 2, 3, 3}));
}

TEST_F(EquipmentOnHero, AnImmunityItemMakesTheHeroImmuneWhileWorn) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("AegisOfDawn", 0);
  EXPECT_TRUE(hero.isImmune());
  Controller(hero).RemoveEquipment(11);
  EXPECT_FALSE(hero.isImmune());
}

TEST_F(EquipmentOnHero, AnAttackModifierItemChangesTheAttackUntilItGoes) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  ASSERT_TRUE(hero.heroAttack);
  Controller(hero).InsertEquipment("GhostBlade", 0);
  EXPECT_EQ(hero.heroAttack->attackOrder[0].modifier, Modifier::SPECTRAL);
  Controller(hero).RemoveEquipment(7);
  EXPECT_EQ(hero.heroAttack->attackOrder[0].modifier, Modifier::NORMAL);
}

TEST_F(EquipmentOnHero, ANewItemReplacesTheBreakableItemsAndLeavesAnUnbreakableOne) {
  Item("Charm", 45, "INSTANT", "NONE", "BLOCK", 5.f, R"(, "unbreakable": true, "keepEquippedItens": true)");
  Item("Ring", 46, "INSTANT", "NONE", "BLOCK", 5.f, R"(, "keepEquippedItens": true)");
  Item("Crown", 47, "INSTANT", "NONE", "BLOCK", 5.f, R"(, "sprite": "equip_crown")");
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kPlainHero, 1);
  Controller(hero).InsertEquipment("Charm", 0);
  Controller(hero).InsertEquipment("Ring", 0);
  EXPECT_EQ(Worn(hero), (std::vector<std::string>{"Charm", "Ring"}));
  Controller(hero).InsertEquipment("Crown", 0);
  EXPECT_EQ(Worn(hero), (std::vector<std::string>{"Charm", "Crown"}));
  EXPECT_EQ(hero.equipmentSprite, "equip_crown");
}

// The stat refresh rebuilds the resistances from the rows at every change of the items: a row
// gives the same reduction each time.
TEST_F(EquipmentOnHero, AResistanceRowGivesTheSameReductionAtEveryRefresh) {
  Item("Asbestos", 48, "INSTANT", "NONE", "BLOCK", 5.f,
       R"(, "statsChanges": [{"valueModifier": 5, "valueMultiplier": 0.5, "multiplierPerLevel": 0.125,
                              "stat": "RESISTENCE"}])");
  Item("Ring", 46, "INSTANT", "NONE", "BLOCK", 5.f, R"(, "keepEquippedItens": true)");
  RegisterFixtureTemplates();
  HeroModel& hero = Spawn(kResistantHero, 1);
  Controller(hero).InsertEquipment("Asbestos", 0);
  EXPECT_FLOAT_EQ(hero.GetTotalResistence(Modifier::FIRE), 0.5f * 0.375f);
  for (int i = 0; i < 3; ++i) Controller(hero).InsertEquipment("Ring", 0);
  EXPECT_FLOAT_EQ(hero.GetTotalResistence(Modifier::FIRE), 0.5f * 0.375f);
}

TEST_F(EquipmentOnHero, ACriticalItemStunsTheTargetsOfTheWearersAttack) {
  HeroModel& wearer = Spawn(kPlainHero, 1);
  HeroModel& target = Spawn(kPlainHero, 1, /*isHuman=*/false);
  Controller(wearer).InsertEquipment("Kingsblade", 0);
  wearer.heroAttack->targets = {&Opposing(1)};
  wearer.onCriticalDamage.Raise(wearer);
  Run(0.1);
  ASSERT_EQ(Running(target).size(), 1u);
  EXPECT_NE(dynamic_cast<Stun*>(Running(target)[0]), nullptr);
  EXPECT_TRUE(target.isStunned());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Adding Condition" + target.name() + " Stun"));
}

struct ThornsCase {
  std::string what;
  bool wearerIsHuman;
  friend void PrintTo(const ThornsCase& c, std::ostream* os) { *os << c.what; }
};

class ThornArmour : public EquipmentOnHero, public ::testing::WithParamInterface<ThornsCase> {};

// The item's own chain runs as the wearer's: aimed at the wearer's enemies from the attacker's
// slot, so it strikes the attacker on either side, never the wearer's own team.
TEST_P(ThornArmour, HurtsTheHeroThatAttackedTheWearer) {
  const bool human = GetParam().wearerIsHuman;
  HeroModel& wearer = Spawn(kPlainHero, 2, human);
  HeroModel& ally = Spawn(kPlainHero, 0, human);
  HeroModel& attacker = Spawn(kPlainHero, 0, !human);
  Controller(wearer).InsertEquipment("Thornmail", 0);
  Run(0.1);
  wearer.onHeroAttacked.Raise(attacker);
  Run(0.1);
  EXPECT_EQ(attacker.hp(), 1000 - 35);
  EXPECT_EQ(ally.hp(), 1000);
  EXPECT_EQ(wearer.hp(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Sides, ThornArmour,
                         ::testing::Values(ThornsCase{"on the player's hero", true},
                                           ThornsCase{"on the computer's hero", false}),
                         testsupport::PrintedName());

TEST_F(EquipmentOnHero, AnItemOfAHeroThatRefusesItemsIsNotMade) {
  HeroModel& hero = Spawn(kPlainHero, 1);
  hero.m_CannotEquipItems = true;
  Controller(hero).InsertEquipment("AegisOfDawn", 0);
  EXPECT_TRUE(hero.equipments.empty());
  EXPECT_FALSE(hero.isImmune());
}

}  // namespace
}  // namespace battletest
