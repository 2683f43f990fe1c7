// An action's level: which source scales it and the factor it gives.

#include <gtest/gtest.h>

#include "battle/actions/action_damage.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "battle/equipment/equipment.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/engine.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace battletest {
namespace {

// Checks how an action finds its level and turns it into the factor level / 10 + 1. The tests put
// a level source, a card or an item, on an object together with a handler and a damage action, and
// a flag on the action names the source to read. The level arrives with the first frame, when the
// source reports a change, or when the chain is started early. Wrong set-ups are checked through
// the captured log.
class ActionLevel : public testsupport::WorldTest {
 protected:
  // An object with the source component (added by `source`), a handler and one damage action.
  template <class Source>
  ActionDamage& ActionOn(Source*& source, void (*flag)(BaseAction&)) {
    // The object stays inactive until `flag` has run, so the action starts up with its level flag
    // already set. The source comes back through the reference parameter, letting a test change
    // its level afterwards.
    auto& go = engine::GameObject::Create("Template");
    go.SetActive(false);
    source = &go.AddComponent<Source>();
    go.AddComponent<ActionHandler>();
    ActionDamage& a = go.AddComponent<ActionDamage>();
    flag(a);
    go.SetActive(true);
    return a;
  }
  engine::LogCapture log_;
};

struct LevelCase {
  int level;
  float factor;
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class CardLevel : public ActionLevel, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CardLevel, GivesTheLevelOverTenPlusOne) {
  CardModel* card = nullptr;
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  card = &go.AddComponent<CardModel>();
  // Written before activation, so the first frame already finds it.
  card->level = GetParam().level;
  go.AddComponent<ActionHandler>();
  ActionDamage& a = go.AddComponent<ActionDamage>();
  a.isCardLevel = true;
  go.SetActive(true);
  Step();
  EXPECT_EQ(a.level, GetParam().level);
  EXPECT_FLOAT_EQ(a.levelModifier, GetParam().factor);
}

// The cases that are not multiples of ten catch a whole-number division: 3 / 10 would then add 0
// and give 1.0 instead of 1.3. Level 29 gives 3.9, so the factor is not capped at 2.
INSTANTIATE_TEST_SUITE_P(Levels, CardLevel,
                         ::testing::Values(LevelCase{0, 1.0f}, LevelCase{3, 1.3f}, LevelCase{4, 1.4f},
                                           LevelCase{10, 2.0f}, LevelCase{29, 3.9f}),
                         testsupport::PrintedName());

TEST_F(ActionLevel, AnActionWithNoLevelFlagKeepsTheFactorOne) {
  CardModel* card = nullptr;
  ActionDamage& a = ActionOn(card, [](BaseAction&) {});
  // Would give 1.7 if the action read the card without being flagged to.
  card->level = 7;
  Step();
  EXPECT_FLOAT_EQ(a.levelModifier, 1.f);
}

TEST_F(ActionLevel, ACardThatReportsNewDataGivesItsNewLevel) {
  CardModel* card = nullptr;
  ActionDamage& a = ActionOn(card, [](BaseAction& b) { b.isCardLevel = true; });
  Step();
  card->level = 5;
  // No frame follows, so the action has to recalculate inside the event.
  card->onDataLoaded.Raise();
  EXPECT_FLOAT_EQ(a.levelModifier, 1.5f);
}

TEST_F(ActionLevel, ACardLevelFlagWithoutACardIsLoggedAndKeepsTheFactorOne) {
  Equipment* item = nullptr;
  // The object carries an item and no card, so the flag asks for a source that is not there.
  ActionDamage& a = ActionOn(item, [](BaseAction& b) { b.isCardLevel = true; });
  Step();
  EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "IS CARD LEVEL REQUIRES A CARD MODEL COMPONENT"));
  EXPECT_FLOAT_EQ(a.levelModifier, 1.f);
}

TEST_F(ActionLevel, AHeroLevelFlagWithoutAHeroIsLogged) {
  CardModel* card = nullptr;
  ActionOn(card, [](BaseAction& b) { b.isHeroLevel = true; });
  Step();
  EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "IS HERO LEVEL REQUIRES A HERO MODEL COMPONENT"));
}

TEST_F(ActionLevel, AnItemsActionTakesTheItemsLevelWhenItIsSet) {
  Equipment* item = nullptr;
  ActionDamage& a = ActionOn(item, [](BaseAction& b) { b.isEquipmentLevel = true; });
  Step();
  // The new level must reach the action within this call, as no frame runs before the checks: 12 /
  // 10 + 1 = 2.2.
  item->SetLevel(12);
  EXPECT_EQ(a.level, 12);
  EXPECT_FLOAT_EQ(a.levelModifier, 2.2f);
}

TEST_F(ActionLevel, ALaterSourceOverridesAnEarlierOne) {
  CardModel* card = nullptr;
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  card = &go.AddComponent<CardModel>();
  card->level = 2;
  Equipment& item = go.AddComponent<Equipment>();
  item.level = 6;
  go.AddComponent<ActionHandler>();
  ActionDamage& a = go.AddComponent<ActionDamage>();
  // With both flags set, the card alone would give 1.2 and the item alone 1.6. The item's factor
  // replaces the card's; the two are neither added nor multiplied.
  a.isCardLevel = a.isEquipmentLevel = true;
  go.SetActive(true);
  Step();
  EXPECT_FLOAT_EQ(a.levelModifier, 1.6f);
}

// An item handed out runs an instant effect as it is made, before its actions' first frame: the
// chain must still count at the item's level.
TEST_F(ActionLevel, AChainStartedBeforeTheActionsFirstFrameTakesTheLevelFirst) {
  Equipment* item = nullptr;
  ActionDamage& a = ActionOn(item, [](BaseAction& b) { b.isEquipmentLevel = true; });
  item->level = 8;
  // There is deliberately no Step before this: starting the chain must itself make the action read
  // level 8, or the factor would still be 1.
  a.gameObject().GetComponent<ActionHandler>()->StartAction(true, nullptr);
  EXPECT_FLOAT_EQ(a.levelModifier, 1.8f);
}

TEST_F(ActionLevel, AnActionWithoutAHandlerIsLoggedAndNotRegistered) {
  auto& go = engine::GameObject::Create("Loose");
  // The object is active, so the action looks for its handler during this call and the error is
  // logged without a frame.
  go.AddComponent<ActionDamage>();
  EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "There is no ACTION HANDLER attached to this object"));
}

TEST_F(ActionLevel, ActionsRegisterAtTheirOrders) {
  auto& go = engine::GameObject::Create("Card");
  go.SetActive(false);
  ActionHandler& h = go.AddComponent<ActionHandler>();
  // The order is set after the component is added, which works because the object is still
  // inactive; the actions register on activation, by then holding orders 0, 1 and 2.
  for (int i = 0; i < 3; ++i) go.AddComponent<ActionDamage>().order = i;
  go.SetActive(true);
  EXPECT_EQ(h.actions.size(), 3u);
  EXPECT_EQ(h.actionsEnded.size(), 3u);
}

}  // namespace
}  // namespace battletest
