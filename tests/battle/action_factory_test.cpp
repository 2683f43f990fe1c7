// The action factory: the content's action descriptions as an ActionHandler and its components.

#include <gtest/gtest.h>

#include <filesystem>

#include "battle/actions/action_condition.h"
#include "battle/actions/action_damage.h"
#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/actions/action_remove_condition.h"
#include "battle/actions/content_reader.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"
#include "tests/battle/rules_content_fixture.h"

namespace battletest {
namespace {

using backend::Json;
using ActionFactory = RulesContentTest;

int Actions(const engine::GameObject& go) { return static_cast<int>(go.GetComponents<BaseAction>().size()); }

// Every chain the game ships builds: the kinds built here become components, the later kinds are
// left out with a warning, and nothing is malformed.
TEST_F(ActionFactory, EveryShippedCardAndSkillChainBuilds) {
  int built = 0, later = 0;
  for (const char* folder : {"cards", "heroes"}) {
    for (const auto& file : battle::ContentFiles(std::filesystem::path(ShippedContent()) / folder)) {
      std::string why;
      auto j = battle::ReadContentFile(file, &why);
      ASSERT_TRUE(j) << file << ": " << why;
      const Json& owner = std::string(folder) == "cards" ? *j : (*j)["attack"];
      if (owner["actionHandler"].is_null()) continue;
      EXPECT_TRUE(battle::CheckActions(owner["actionHandler"], owner["actions"], &why)) << file << ": " << why;
      auto& go = engine::GameObject::Create(file.stem().string());
      go.SetActive(false);
      const bool all = battle::BuildActions(go, owner["actionHandler"], owner["actions"], file.stem().string());
      int laterHere = 0;
      for (const auto& a : owner["actions"]) {
        const std::string kind = a["kind"];
        laterHere += kind == "ActionDeck" || kind == "ActionEquipment" || kind == "ActionSlot";
      }
      EXPECT_EQ(all, laterHere == 0) << file;
      EXPECT_EQ(Actions(go), static_cast<int>(owner["actions"].size()) - laterHere) << file;
      EXPECT_NE(go.GetComponent<ActionHandler>(), nullptr) << file;
      // Live, the chain holds exactly the actions built, at consecutive orders.
      go.SetActive(true);
      EXPECT_EQ(static_cast<int>(go.GetComponent<ActionHandler>()->actions.size()), Actions(go)) << file;
      built += Actions(go);
      later += laterHere;
    }
  }
  EXPECT_GT(built, 30);
  EXPECT_GT(later, 0);
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "left out"));
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "is an ActionDeck, which this version does not build yet"));
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "engine invariant"));
}

Json Parse(const char* text) { return Json::parse(text); }

TEST_F(ActionFactory, BuildsEachKindWithItsValues) {
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  const bool all = battle::BuildActions(
      go, Parse(R"({"storeHeroModel": true, "delayBetweenActions": 0.25})"),
      Parse(R"([{"kind": "ActionDamage", "order": 0, "isCardLevel": true, "visualEffects": ["fx_fire"],
                 "useHeroAttack": false, "delayBetweenAttacks": 0.3, "destroyWhenDone": true,
                 "attackOrder": [{"value": 12, "type": "HEAL", "teamType": "ALLY", "targetType": "ALL_TEAM",
                                  "modifier": "FIRE", "specialModifiers": []}]},
                {"kind": "ActionCondition", "order": 1, "conditions": ["Burn", "Stun"], "targetType": "FRONTROW",
                 "teamTarget": "ENEMY", "delayBetweenConditions": 0.1},
                {"kind": "ActionRemoveCondition", "order": 2, "conditionsTypeIDs": [1, 3], "targetType": "ALL",
                 "teamTarget": "ALLY", "delayBetweenConditions": 0}])"),
      "Cards/Card99");
  EXPECT_TRUE(all);
  auto* h = go.GetComponent<ActionHandler>();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->storeHeroModel);
  EXPECT_FLOAT_EQ(h->delayBetweenActions, 0.25f);

  auto* damage = go.GetComponent<ActionDamage>();
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(damage->order, 0);
  EXPECT_TRUE(damage->isCardLevel);
  EXPECT_TRUE(damage->destroyWhenDone);
  EXPECT_FLOAT_EQ(damage->delayBetweenAttacks, 0.3f);
  ASSERT_EQ(damage->attackOrder.size(), 1u);
  EXPECT_EQ(damage->attackOrder[0].type, AttackType::HEAL);
  EXPECT_EQ(damage->attackOrder[0].teamType, TeamType::ALLY);
  EXPECT_EQ(damage->attackOrder[0].targetType, TargetType::ALL_TEAM);

  auto* condition = go.GetComponent<ActionCondition>();
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->order, 1);
  EXPECT_EQ(condition->conditions, (std::vector<std::string>{"Burn", "Stun"}));
  EXPECT_EQ(condition->targetType, TargetType::FRONTROW);
  EXPECT_FLOAT_EQ(condition->delayBetweenConditions, 0.1f);

  auto* removal = go.GetComponent<ActionRemoveCondition>();
  ASSERT_NE(removal, nullptr);
  EXPECT_EQ(removal->order, 2);
  EXPECT_EQ(removal->conditionsTypeIDs, (std::vector<int>{1, 3}));
  EXPECT_EQ(removal->teamTarget, TeamType::ALLY);
}

// An action left out must not break the chain of those after it: they close up behind it.
TEST_F(ActionFactory, AnActionLeftOutLeavesTheOthersAChainWithoutGaps) {
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  const bool all = battle::BuildActions(
      go, Parse("{}"),
      Parse(R"([{"kind": "ActionDeck", "order": 0, "type": "DRAW", "value": 1, "cardID": -1},
                {"kind": "ActionDamage", "order": 1, "attackOrder": [{"value": "x"}]},
                {"kind": "ActionCondition", "order": 2, "conditions": ["Stun"], "targetType": "FRONT",
                 "teamTarget": "ENEMY"},
                {"kind": "ActionRemoveCondition", "order": 3, "conditionsTypeIDs": [4], "targetType": "FRONT",
                 "teamTarget": "ALLY"}])"),
      "Cards/Card98");
  EXPECT_FALSE(all);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                     "Cards/Card98: action 0 is an ActionDeck, which this version does not build yet; it is left out"));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Cards/Card98: action 1 (ActionDamage): attack order 0:"));
  ASSERT_NE(go.GetComponent<ActionCondition>(), nullptr);
  EXPECT_EQ(go.GetComponent<ActionCondition>()->order, 0);
  EXPECT_EQ(go.GetComponent<ActionRemoveCondition>()->order, 1);
  go.SetActive(true);
  EXPECT_EQ(go.GetComponent<ActionHandler>()->actions.size(), 2u);
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "goes last"));
}

TEST_F(ActionFactory, AnOrderThatIsNotItsPlaceIsMalformed) {
  std::string why;
  EXPECT_FALSE(battle::CheckActions(Parse("{}"), Parse(R"([{"kind": "ActionDamage", "order": 3}])"), &why));
  EXPECT_EQ(why, "action 0 (ActionDamage): its \"order\" 3 is not its place 0");
}

TEST_F(ActionFactory, AHandlerThatIsNoObjectBuildsNothing) {
  auto& go = engine::GameObject::Create("Card");
  EXPECT_FALSE(battle::BuildActions(go, Parse("[]"), Parse("[]"), "Cards/Card97"));
  EXPECT_EQ(go.GetComponent<ActionHandler>(), nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Cards/Card97: no action chain is built: the action handler:"));
}

}  // namespace
}  // namespace battletest
