// The deck action on the action-point meter: points by the level's arithmetic, the regeneration
// factor, the action that does nothing, and a computer opponent's chain that leaves the player's
// meter alone.

#include <gtest/gtest.h>

#include <string>

#include "battle/actions/action_deck.h"
#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using backend::Json;

class DeckActionOnTheMeter : public LocalBattle {
 protected:
  void SetUp() override {
    LocalBattle::SetUp();
    meter_ = &engine::GameObject::Create("ActionPoints").AddComponent<ActionPointsHandler>();
    meter_->SetActionPointsFraction(0.5f);
  }
  // A card at `level` whose chain is the deck actions the JSON lists.
  ActionHandler& Card(int level, const std::string& actions) {
    auto& go = engine::GameObject::Create("Card");
    go.SetActive(false);
    go.AddComponent<CardModel>().level = level;
    EXPECT_TRUE(battle::BuildActions(go, Json::object(), Json::parse(actions), "test card"));
    go.SetActive(true);
    Step(1, kDt);
    for (ActionDeck* action : go.GetComponents<ActionDeck>()) action->onActionEnd = [this] { ++ends_; };
    return *go.GetComponent<ActionHandler>();
  }
  static std::string Deck(const std::string& type, float value, int cardID = -1) {
    return R"({"kind": "ActionDeck", "order": 0, "isCardLevel": true, "type": ")" + type + R"(", "value": )" +
           std::to_string(value) + R"(, "cardID": )" + std::to_string(cardID) + "}";
  }
  static void Play(ActionHandler& card, bool isHuman) {
    card.isHuman = isHuman;
    card.StartAction(isHuman, nullptr);
  }

  ActionPointsHandler* meter_ = nullptr;
  int ends_ = 0;
};

struct PointsCase {
  std::string what;
  float value;
  int level;
  float points;  // the meter's points afterwards, from 5
  friend void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.what; }
};

class ChangeApValue : public DeckActionOnTheMeter, public ::testing::WithParamInterface<PointsCase> {};

// n = floor(value + floor(level / 10 + 1)) points, flashed as a payment is.
TEST_P(ChangeApValue, GivesTheValuePlusTheLevelsWholeFactor) {
  std::vector<int> reported;
  meter_->OnAPGained += [&reported](int n) { reported.push_back(n); };
  Play(Card(GetParam().level, "[" + Deck("CHANGE_AP_VALUE", GetParam().value) + "]"), true);
  EXPECT_FLOAT_EQ(meter_->actionPoints(), GetParam().points);
  if (GetParam().points != 5.f) {
    EXPECT_EQ(reported, (std::vector<int>{static_cast<int>(GetParam().points)}));
  }
  EXPECT_EQ(ends_, 1);
}

INSTANTIATE_TEST_SUITE_P(Values, ChangeApValue,
                         ::testing::Values(PointsCase{"2 at level 3", 2.f, 3, 8.f},
                                           PointsCase{"1 at level 0", 1.f, 0, 7.f},
                                           PointsCase{"1 at level 9", 1.f, 9, 7.f},
                                           PointsCase{"1 at level 10", 1.f, 10, 8.f},
                                           PointsCase{"2 at level 19", 2.f, 19, 9.f},
                                           PointsCase{"0.5 at level 0", 0.5f, 0, 6.f},
                                           PointsCase{"-3 at level 0", -3.f, 0, 3.f},
                                           PointsCase{"-1 at level 0", -1.f, 0, 5.f}),
                         testsupport::PrintedName());

TEST_F(DeckActionOnTheMeter, APointChangePastTheTopStopsAtTen) {
  Play(Card(10, "[" + Deck("CHANGE_AP_VALUE", 8.f) + "]"), true);
  EXPECT_FLOAT_EQ(meter_->actionPoints(), 10.f);
}

TEST_F(DeckActionOnTheMeter, ApFrequencySetsTheRegenerationFactorToItsValue) {
  Play(Card(5, "[" + Deck("AP_FREQUENCY", 1.3f) + "]"), true);
  EXPECT_FLOAT_EQ(meter_->apGainFrequencyModifier, 1.3f);
  Play(Card(5, "[" + Deck("AP_FREQUENCY", 0.f) + "]"), true);
  EXPECT_FLOAT_EQ(meter_->apGainFrequencyModifier, 0.f);
  EXPECT_EQ(ends_, 2);
}

// No shipped card stops the points: the fixture's own chain does, and the action is a no-op that
// still reports its end, so the next action of the chain starts as usual.
TEST_F(DeckActionOnTheMeter, StopApChangesNothingAndStillEnds) {
  ActionHandler& card = Card(10, R"([{"kind": "ActionDeck", "order": 0, "isCardLevel": true, "type": "STOP_AP", "value": 4},
                                     {"kind": "ActionDeck", "order": 1, "isCardLevel": true, "type": "CHANGE_AP_VALUE", "value": 1}])");
  int over = 0;
  card.OnActionOver += [&over] { ++over; };
  Play(card, true);
  Run(0.1);
  EXPECT_EQ(ends_, 2);
  EXPECT_EQ(over, 1);
  EXPECT_FLOAT_EQ(meter_->actionPoints(), 8.f);
  EXPECT_FLOAT_EQ(meter_->apGainFrequencyModifier, 1.f);
}

// The meter on this device is the local player's: the computer opponent's deck actions leave it
// as it is, and still end.
TEST_F(DeckActionOnTheMeter, AComputerOpponentsChainLeavesThePlayersMeterAlone) {
  ActionHandler& card = Card(10, R"([{"kind": "ActionDeck", "order": 0, "type": "CHANGE_AP_VALUE", "value": 3},
                                     {"kind": "ActionDeck", "order": 1, "type": "AP_FREQUENCY", "value": 0}])");
  std::vector<int> reported;
  meter_->OnAPGained += [&reported](int n) { reported.push_back(n); };
  Play(card, false);
  Run(0.1);
  EXPECT_FLOAT_EQ(meter_->actionPoints(), 5.f);
  EXPECT_FLOAT_EQ(meter_->apGainFrequencyModifier, 1.f);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(ends_, 2);
}

TEST_F(DeckActionOnTheMeter, ActionsOnThePileWithoutAHandInTheSceneAreLoggedAndChangeNothing) {
  Play(Card(0, "[" + Deck("DRAW", 0.f) + "]"), true);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "The deck action DRAW on 'Card' finds no hand in the scene and changes nothing"));
  EXPECT_FLOAT_EQ(meter_->actionPoints(), 5.f);
  EXPECT_EQ(ends_, 1);
}

}  // namespace
}  // namespace battletest
