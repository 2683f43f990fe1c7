// The action factory: the content's action descriptions as an ActionHandler and its components.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "battle/actions/action_condition.h"
#include "battle/actions/action_damage.h"
#include "battle/actions/action_deck.h"
#include "battle/actions/action_equipment.h"
#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/actions/action_remove_condition.h"
#include "battle/actions/action_slot.h"
#include "battle/actions/content_reader.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"
#include "tests/battle/rules_content_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using backend::Json;
using ActionFactory = RulesContentTest;

// Counts by the base class, so actions of every kind are included whatever their own type.
int Actions(const engine::GameObject& go) { return static_cast<int>(go.GetComponents<BaseAction>().size()); }

// Every chain the game ships builds, every action of it a component, and nothing is malformed.
TEST_F(ActionFactory, EveryShippedCardAndSkillChainBuilds) {
  int built = 0;
  std::set<std::string> kinds;
  // One loop serves both folders, since a card and a hero's attack describe their chains with the
  // same two keys, "actionHandler" and "actions".
  for (const char* folder : {"cards", "heroes"}) {
    for (const auto& file : battle::ContentFiles(std::filesystem::path(ShippedContent()) / folder)) {
      std::string why;
      auto j = battle::ReadContentFile(file, &why);
      ASSERT_TRUE(j) << file << ": " << why;
      // A card holds its chain at the top of its file, a hero inside "attack".
      const Json& owner = std::string(folder) == "cards" ? *j : (*j)["attack"];
      // A file without a handler has no chain to build and is passed over.
      if (owner["actionHandler"].is_null()) continue;
      // The check needs no object and says why it fails; the build below must agree with it on the
      // same content.
      EXPECT_TRUE(battle::CheckActions(owner["actionHandler"], owner["actions"], &why)) << file << ": " << why;
      auto& go = engine::GameObject::Create(file.stem().string());
      go.SetActive(false);
      EXPECT_TRUE(battle::BuildActions(go, owner["actionHandler"], owner["actions"], file.stem().string())) << file;
      // The component count is compared with the JSON list, so an action dropped on the way would
      // show here even if the build returned true.
      EXPECT_EQ(Actions(go), static_cast<int>(owner["actions"].size())) << file;
      EXPECT_NE(go.GetComponent<ActionHandler>(), nullptr) << file;
      for (const auto& a : owner["actions"]) kinds.insert(a["kind"].get<std::string>());
      // Live, the chain holds exactly the actions built, at consecutive orders.
      go.SetActive(true);
      EXPECT_EQ(static_cast<int>(go.GetComponent<ActionHandler>()->actions.size()), Actions(go)) << file;
      built += Actions(go);
    }
  }
  // Without a lower bound the test would also pass on an empty content folder, where the loop
  // checks nothing.
  EXPECT_GT(built, 50);
  // The sets must be equal: each of the six kinds is used somewhere in the shipped content and no
  // other appears. Content that brings in a new kind, or drops the last use of one, needs a change
  // here.
  EXPECT_EQ(kinds, (std::set<std::string>{"ActionCondition", "ActionDamage", "ActionDeck", "ActionEquipment",
                                          "ActionRemoveCondition", "ActionSlot"}));
  // Both levels are searched, so a part that is left out with no more than a warning fails the
  // test too.
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "left out"));
  EXPECT_FALSE(Logged(engine::LogLevel::Warning, "left out"));
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "engine invariant"));
}

Json Parse(const char* text) { return Json::parse(text); }

// Three kinds share one object, one action of each, so GetComponent finds the right one without
// regard to order. The last two descriptions give no isCardLevel or visualEffects and still build,
// so those keys may be absent.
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
  // True means that no action was left out, not merely that a handler was made.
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
  // The size is asserted before the entry is read, so a missing entry ends the test instead of
  // reading past the list.
  ASSERT_EQ(damage->attackOrder.size(), 1u);
  EXPECT_EQ(damage->attackOrder[0].type, AttackType::HEAL);
  EXPECT_EQ(damage->attackOrder[0].teamType, TeamType::ALLY);
  EXPECT_EQ(damage->attackOrder[0].targetType, TargetType::ALL_TEAM);

  auto* condition = go.GetComponent<ActionCondition>();
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->order, 1);
  // The names are kept as text in the order of the content.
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
  // The first two actions are faulty: DRAW_ALL is no deck action type, and the attack's value is
  // text where a number belongs. The two after them are sound and must survive.
  const bool all = battle::BuildActions(
      go, Parse("{}"),
      Parse(R"([{"kind": "ActionDeck", "order": 0, "type": "DRAW_ALL", "value": 1, "cardID": -1},
                {"kind": "ActionDamage", "order": 1, "attackOrder": [{"value": "x"}]},
                {"kind": "ActionCondition", "order": 2, "conditions": ["Stun"], "targetType": "FRONT",
                 "teamTarget": "ENEMY"},
                {"kind": "ActionRemoveCondition", "order": 3, "conditionsTypeIDs": [4], "targetType": "FRONT",
                 "teamTarget": "ALLY"}])"),
      "Cards/Card98");
  // False only says that something was left out; the rest of the chain is still built, so a caller
  // must not take it to mean that the object has no actions.
  EXPECT_FALSE(all);
  EXPECT_TRUE(Logged(engine::LogLevel::Error,
                     "Cards/Card98: action 0 (ActionDeck): \"type\" is not a member name; the action is left out"));
  // Only the start of this message is compared, up to the attack order at fault; the wording after
  // it is free to change.
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Cards/Card98: action 1 (ActionDamage): attack order 0:"));
  ASSERT_NE(go.GetComponent<ActionCondition>(), nullptr);
  // The content gives these two the orders 2 and 3. With two actions gone before them they become
  // 0 and 1, the places they take in the chain.
  EXPECT_EQ(go.GetComponent<ActionCondition>()->order, 0);
  EXPECT_EQ(go.GetComponent<ActionRemoveCondition>()->order, 1);
  // The handler's list is read only after the object goes live, as in the test of the shipped
  // chains.
  go.SetActive(true);
  EXPECT_EQ(go.GetComponent<ActionHandler>()->actions.size(), 2u);
  // An order past the end of the chain is logged by the handler and its action put last. Had the
  // orders stayed 2 and 3, the chain would have had such a gap.
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "goes last"));
}

// The other three kinds, again one of each on a single object, at the orders 0, 1 and 2.
TEST_F(ActionFactory, BuildsTheDeckEquipmentAndSlotKindsWithTheirValues) {
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  const bool all = battle::BuildActions(
      go, Parse("{}"),
      Parse(R"([{"kind": "ActionDeck", "order": 0, "isCardLevel": true, "type": "ADD_CARD_TO_DECK", "value": 7.9,
                 "cardID": 13},
                {"kind": "ActionEquipment", "order": 1, "equipment": ["Buckler", "TwinOath"], "targetType": "SELF",
                 "teamTarget": "ALLY", "delayBetweenEquipments": 0.5, "destroyWhenDone": true,
                 "specialRequirement": ["NONE", "EQUAL_TARGET_COMBO"], "visualEffects": ["fx_equip"]},
                {"kind": "ActionSlot", "order": 2, "type": "SWAP_SINGLE", "direction": "TO_FRONT",
                 "targetType": "BACKROW", "teamTarget": "ALLY"}])"),
      "Cards/Card96");
  EXPECT_TRUE(all);
  auto* deck = go.GetComponent<ActionDeck>();
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(deck->order, 0);
  EXPECT_TRUE(deck->isCardLevel);
  EXPECT_EQ(deck->type, ActionDeck::DeckActionType::ADD_CARD_TO_DECK);
  // The factory keeps the fraction. Taking the whole part, 7, as the card's id is left to the
  // action when it runs.
  EXPECT_FLOAT_EQ(deck->value, 7.9f);
  EXPECT_EQ(deck->cardID, 13);

  auto* equip = go.GetComponent<ActionEquipment>();
  ASSERT_NE(equip, nullptr);
  EXPECT_EQ(equip->order, 1);
  EXPECT_EQ(equip->equipment, (std::vector<std::string>{"Buckler", "TwinOath"}));
  EXPECT_EQ(equip->targetType, TargetType::SELF);
  EXPECT_EQ(equip->teamTarget, TeamType::ALLY);
  EXPECT_FLOAT_EQ(equip->delayBetweenEquipments, 0.5f);
  EXPECT_TRUE(equip->destroyWhenDone);
  // The list is kept entry for entry: NONE is not dropped, although it asks for nothing when the
  // requirements are checked.
  EXPECT_EQ(equip->specialRequirement, (std::vector<SpecialEquipmentRequirement>{
                                           SpecialEquipmentRequirement::NONE,
                                           SpecialEquipmentRequirement::EQUAL_TARGET_COMBO}));
  EXPECT_EQ(equip->visualEffects, (std::vector<std::string>{"fx_equip"}));

  auto* slot = go.GetComponent<ActionSlot>();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->order, 2);
  EXPECT_EQ(slot->type, ActionSlot::ActionSlotType::SWAP_SINGLE);
  EXPECT_EQ(slot->direction, ActionSlot::SwipeDirection::TO_FRONT);
  EXPECT_EQ(slot->targetType, TargetType::BACKROW);
}

// An absent "cardID" is no fault, unlike an absent "value"; it becomes -1, which is also the
// lowest id the factory accepts.
TEST_F(ActionFactory, ADeckActionWithoutACardIdRefersToNone) {
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  EXPECT_TRUE(battle::BuildActions(go, Parse("{}"),
                                   Parse(R"([{"kind": "ActionDeck", "order": 0, "type": "DRAW", "value": 0}])"),
                                   "Cards/Card95"));
  ASSERT_NE(go.GetComponent<ActionDeck>(), nullptr);
  EXPECT_EQ(go.GetComponent<ActionDeck>()->cardID, -1);
}

// `action` is one description without the list's brackets. `problem` is the whole text the check
// must give, without the owner's name or the ending that the build's log adds around it.
struct MalformedCase {
  std::string what;
  std::string action;
  std::string problem;
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }
};

class MalformedAction : public ActionFactory, public ::testing::WithParamInterface<MalformedCase> {};

// The same fault is followed along both paths: the check returns the bare problem, and the build
// logs it between the owner's name and "; the action is left out". A change to the wording has to
// keep the two in step.
TEST_P(MalformedAction, IsNamedWithItsFaultAndLeftOut) {
  std::string why;
  // The brackets make the action the only one of its list, which is why every problem in the table
  // speaks of action 0.
  EXPECT_FALSE(battle::CheckActions(Parse("{}"), Parse(("[" + GetParam().action + "]").c_str()), &why));
  EXPECT_EQ(why, GetParam().problem);
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  EXPECT_FALSE(battle::BuildActions(go, Parse("{}"), Parse(("[" + GetParam().action + "]").c_str()), "Cards/Card94"));
  // A faulty action must leave no component behind, not even one that is partly filled.
  EXPECT_TRUE(go.GetComponents<BaseAction>().empty());
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Cards/Card94: " + GetParam().problem + "; the action is left out"));
}

// Each description but for its one fault is meant to be sound, so the problem named is the one
// under test. The ids -2 and -1 sit on either side of the lower bound, and the upper bound is the
// largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MalformedAction,
    ::testing::Values(
        MalformedCase{"a deck action without a value", R"({"kind": "ActionDeck", "order": 0, "type": "DRAW"})",
                      "action 0 (ActionDeck): \"value\" is missing"},
        MalformedCase{"a deck action with a card id below -1",
                      R"({"kind": "ActionDeck", "order": 0, "type": "DRAW_CHOOSE", "value": 0, "cardID": -2})",
                      "action 0 (ActionDeck): \"cardID\" is not within -1 and 2147483647"},
        MalformedCase{"an equipment action that names no item",
                      R"({"kind": "ActionEquipment", "order": 0, "equipment": [], "targetType": "SELF",
                          "teamTarget": "ALLY"})",
                      "action 0 (ActionEquipment): its \"equipment\" names no item"},
        MalformedCase{"an equipment action with an unknown requirement",
                      R"({"kind": "ActionEquipment", "order": 0, "equipment": ["Buckler"], "targetType": "SELF",
                          "teamTarget": "ALLY", "specialRequirement": ["SAME_FACTION"]})",
                      "action 0 (ActionEquipment): \"specialRequirement\" is not a list of member names"},
        MalformedCase{"an equipment action with a negative delay",
                      R"({"kind": "ActionEquipment", "order": 0, "equipment": ["Buckler"], "targetType": "SELF",
                          "teamTarget": "ALLY", "delayBetweenEquipments": -0.5})",
                      "action 0 (ActionEquipment): \"delayBetweenEquipments\" is not at least 0"},
        MalformedCase{"a slot action without a direction",
                      R"({"kind": "ActionSlot", "order": 0, "type": "SWAP_SINGLE"})",
                      "action 0 (ActionSlot): \"direction\" is missing"}),
    testsupport::PrintedName());

// In the content an order must equal the action's index in the list, so 3 at index 0 is refused.
// The description has no attack order either, yet the problem given is the order.
TEST_F(ActionFactory, AnOrderThatIsNotItsPlaceIsMalformed) {
  std::string why;
  EXPECT_FALSE(battle::CheckActions(Parse("{}"), Parse(R"([{"kind": "ActionDamage", "order": 3}])"), &why));
  EXPECT_EQ(why, "action 0 (ActionDamage): its \"order\" 3 is not its place 0");
}

// The handler is a JSON array here, not an object. Unlike a faulty action, which costs only
// itself, a faulty handler stops the whole build, and the object does not even get an
// ActionHandler.
TEST_F(ActionFactory, AHandlerThatIsNoObjectBuildsNothing) {
  auto& go = engine::GameObject::Create("Card");
  EXPECT_FALSE(battle::BuildActions(go, Parse("[]"), Parse("[]"), "Cards/Card97"));
  EXPECT_EQ(go.GetComponent<ActionHandler>(), nullptr);
  // The log is searched for the start of the message only; what follows the last colon is left
  // open.
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Cards/Card97: no action chain is built: the action handler:"));
}

}  // namespace
}  // namespace battletest
