// The equipment templates "Equipments/{name}" built from the content's equipment files.

#include <gtest/gtest.h>

#include "battle/actions/action_damage.h"
#include "battle/actions/action_handler.h"
#include "battle/equipment/equipment.h"
#include "battle/equipment/equipment_templates.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "tests/battle/rules_content_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using EquipmentTemplates = RulesContentTest;

TEST_F(EquipmentTemplates, EveryShippedItemRegistersWithItsValues) {
  const auto names = battle::RegisterEquipmentTemplates(ShippedContent());
  EXPECT_EQ(names.size(), 18u);
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "is skipped"));
  EXPECT_FALSE(Logged(engine::LogLevel::Warning, "left out"));
  for (const auto& name : names) EXPECT_NE(engine::Resources::Load<Equipment>("Equipments/" + name), nullptr) << name;

  auto* blade = engine::Resources::Load<Equipment>("Equipments/Kingsblade");
  ASSERT_NE(blade, nullptr);
  EXPECT_EQ(blade->equipmentID, 3);
  EXPECT_EQ(blade->equipmentTrigger, EquipmentEffectTrigger::ON_CRITICAL);
  EXPECT_EQ(blade->equipmentEffect, EquipmentEffectType::APPLY_CONDITION_TARGET);
  EXPECT_EQ(blade->breakCondition, EquipmentBreakType::ATTACK);
  EXPECT_FLOAT_EQ(blade->itemDurability, 12.f);
  EXPECT_FLOAT_EQ(blade->durabilityPerLevel, 0.5f);
  EXPECT_EQ(blade->condition, std::vector<std::string>{"Stun"});
  ASSERT_EQ(blade->statsChanges.size(), 2u);
  EXPECT_EQ(blade->statsChanges[0].stat, AdaptableStats::ATTACK);
  EXPECT_EQ(blade->statsChanges[0].valueModifier, 30);
  EXPECT_FLOAT_EQ(blade->statsChanges[0].valuePerLevel, 3.f);
  EXPECT_EQ(blade->sprite, "equip_kingsblade");
  EXPECT_EQ(blade->gameObject().GetComponent<ActionHandler>(), nullptr);

  auto* idol = engine::Resources::Load<Equipment>("Equipments/RageIdol");
  ASSERT_NE(idol, nullptr);
  EXPECT_EQ(idol->maxStack, 4);
  EXPECT_EQ(idol->equipmentEffect, EquipmentEffectType::TRIGGER_BOOST_STAT);
}

TEST_F(EquipmentTemplates, AnItemThatRunsActionsCarriesItsChain) {
  battle::RegisterEquipmentTemplates(ShippedContent());
  auto* thorns = engine::Resources::Load<Equipment>("Equipments/Thornmail");
  ASSERT_NE(thorns, nullptr);
  auto* handler = thorns->gameObject().GetComponent<ActionHandler>();
  ASSERT_NE(handler, nullptr);
  EXPECT_FLOAT_EQ(handler->delayBetweenActions, 0.f);
  const auto actions = thorns->gameObject().GetComponents<ActionDamage>();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_TRUE(actions[0]->isEquipmentLevel);
  ASSERT_EQ(actions[0]->attackOrder.size(), 1u);
  EXPECT_EQ(actions[0]->attackOrder[0].value, 35);
  EXPECT_EQ(actions[0]->attackOrder[0].modifier, Modifier::PURE);
  EXPECT_EQ(actions[0]->attackOrder[0].targetType, TargetType::SELF);
  EXPECT_EQ(actions[0]->visualEffects, std::vector<std::string>{"fx_shield"});

  // A copy in the scene registers its action with its own handler.
  auto& copy = engine::Object::Instantiate(thorns->gameObject());
  EXPECT_EQ(copy.GetComponent<ActionHandler>()->actions.size(), 1u);
}

std::string Item(const std::string& name, int id, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "equipmentID": )" + std::to_string(id) +
         R"(, "equipmentTrigger": "INSTANT", "equipmentEffect": "NONE", "breakCondition": "TIMED",
     "itemDurability": 10.0)" + extra + "}";
}

struct BadItem {
  std::string what;
  std::string text;
  std::string reason;
  friend void PrintTo(const BadItem& c, std::ostream* os) { *os << c.what; }
};

class MalformedEquipmentFile : public RulesContentTest, public ::testing::WithParamInterface<BadItem> {};

TEST_P(MalformedEquipmentFile, IsLoggedAndSkippedWhileTheOthersLoad) {
  Write("equipment/Bad.json", GetParam().text);
  Write("equipment/Good.json", Item("Good", 1));
  EXPECT_EQ(battle::RegisterEquipmentTemplates(Folder()), std::vector<std::string>{"Good"});
  EXPECT_FALSE(engine::Resources::Exists("Equipments/Bad"));
  std::string line;
  for (const auto& e : log_.Entries())
    if (e.level == engine::LogLevel::Error && e.text.find("Bad.json is skipped: ") != std::string::npos) line = e.text;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedEquipmentFile,
    ::testing::Values(
        BadItem{"not JSON", "nope", "it is not a JSON object"},
        BadItem{"no id", R"({"name": "Bad", "equipmentTrigger": "INSTANT", "equipmentEffect": "NONE",
                  "breakCondition": "TIMED", "itemDurability": 1})",
                "\"equipmentID\" is missing"},
        BadItem{"an unknown trigger", Item("Bad", 2, R"(, "equipmentTrigger": "ON_SUNRISE")"),
                "\"equipmentTrigger\" is not a member name"},
        BadItem{"a resistance to no modifier",
                Item("Bad", 2, R"(, "statsChanges": [{"valueModifier": 9, "valueMultiplier": 0.5,
                  "stat": "RESISTENCE"}])"),
                "names no modifier"},
        BadItem{"a row without its stat",
                Item("Bad", 2, R"(, "statsChanges": [{"valueModifier": 1, "valueMultiplier": 1.0}])"),
                "stat row 0: \"stat\" is missing"},
        BadItem{"conditions applied but none named", Item("Bad", 2, R"(, "equipmentEffect": "APPLY_CONDITION_SELF")"),
                "names none"},
        BadItem{"actions run but no chain", Item("Bad", 2, R"(, "equipmentEffect": "DO_ACTION")"),
                "has no chain"},
        BadItem{"a chain with a malformed action",
                Item("Bad", 2, R"(, "equipmentEffect": "DO_ACTION", "actionHandler": {"delayBetweenActions": 0},
                  "actions": [{"kind": "ActionDamage", "order": 0, "attackOrder": [{"value": "lots"}]}])"),
                "its chain: action 0 (ActionDamage): attack order 0: \"value\" is not a whole number"},
        BadItem{"a chain of an unknown kind",
                Item("Bad", 2, R"(, "equipmentEffect": "DO_ACTION", "actionHandler": {},
                  "actions": [{"kind": "ActionDance", "order": 0}])"),
                "no action kind"},
        BadItem{"a negative durability", Item("Bad", 2, R"(, "itemDurability": -1)"),
                "\"itemDurability\" is not at least 0"}),
    testsupport::PrintedName());

// Removal goes by the id: two kinds sharing one would take each other off the hero.
TEST_F(EquipmentTemplates, ASecondItemWithTheIdOfAnotherIsSkipped) {
  Write("equipment/Axe.json", Item("Axe", 4));
  Write("equipment/Bow.json", Item("Bow", 4));
  EXPECT_EQ(battle::RegisterEquipmentTemplates(Folder()), std::vector<std::string>{"Axe"});
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Bow.json is skipped: its \"equipmentID\" 4 is Axe's"));
}

}  // namespace
}  // namespace battletest
