// The deck action on the action-point meter and on the hand: points and cost cuts by the level's
// arithmetic, the regeneration factor, a card joining the pile, the action that does nothing, and
// a computer opponent's chain that leaves the player's meter, pile and hand alone.

#include <gtest/gtest.h>

#include <string>

#include "battle/actions/action_deck.h"
#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "tests/battle/hand_fixture.h"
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

// The same actions on the hand of a battle against the computer.
class DeckActionOnTheHand : public HandTest {
 protected:
  // Nine cards that all cost 3 or more, so a cut of two never meets the floor of nothing.
  void SetUp() override {
    account_.deck = {2, 3, 5, 10, 14, 16, 19, 20, 23};
    client_ = &Solo();
    SetPoints(*client_, 5);
  }
  // Runs a chain of the deck actions the JSON lists, as a card at `level` of the player's (or the
  // computer's) would, and lets it end.
  void Play(int level, const std::string& actions, bool isHuman = true) {
    (*client_)([&] {
      auto& go = engine::GameObject::Create("Card");
      go.SetActive(false);
      go.AddComponent<CardModel>().level = level;
      ASSERT_TRUE(battle::BuildActions(go, Json::object(), Json::parse(actions), "test card"));
      go.SetActive(true);
      for (ActionDeck* action : go.GetComponents<ActionDeck>()) action->onActionEnd = [this] { ++ends_; };
      ActionHandler& chain = *go.GetComponent<ActionHandler>();
      chain.isHuman = isHuman;
      chain.StartAction(isHuman, nullptr);
    });
    StepAll(3);
  }
  static std::string Deck(const std::string& type, float value, int cardID = -1, int order = 0) {
    return R"({"kind": "ActionDeck", "order": )" + std::to_string(order) + R"(, "isCardLevel": true, "type": ")" +
           type + R"(", "value": )" + std::to_string(value) + R"(, "cardID": )" + std::to_string(cardID) + "}";
  }
  std::vector<int> Costs() {
    std::vector<int> costs;
    for (int k = 0; k < DeckManager::kHandSize; ++k) costs.push_back(InHand(*client_, k)->apCost());
    return costs;
  }

  BattleClient* client_ = nullptr;
  int ends_ = 0;
};

struct CutCase {
  std::string what;
  std::string type;
  float value;
  int level;
  int cut;  // how much less the hand's cards cost afterwards
  friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.what; }
};

class CostCut : public DeckActionOnTheHand, public ::testing::WithParamInterface<CutCase> {};

// n = floor(value + floor(level / 10 + 1)): one card, or every card, of the hand costs n less.
TEST_P(CostCut, LowersTheCostByTheValuePlusTheLevelsWholeFactor) {
  const CutCase& c = GetParam();
  const std::vector<int> before = Costs();
  const int chosen = InHand(*client_, 2)->CardID();
  Play(c.level, "[" + Deck(c.type, c.value, chosen) + "]");
  const std::vector<int> after = Costs();
  for (int k = 0; k < DeckManager::kHandSize; ++k) {
    const bool cut = c.type == "REDUCE_AP_COST_ALL" || k == 2;
    EXPECT_EQ(after[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(k)] - (cut ? c.cut : 0)) << "hand slot " << k;
  }
  EXPECT_EQ(ends_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CostCut,
    ::testing::Values(CutCase{"every card, 0 at level 5", "REDUCE_AP_COST_ALL", 0.f, 5, 1},
                      CutCase{"every card, 0 at level 10", "REDUCE_AP_COST_ALL", 0.f, 10, 2},
                      CutCase{"every card, -1 at level 5", "REDUCE_AP_COST_ALL", -1.f, 5, 0},
                      CutCase{"every card, 0.9 at level 9", "REDUCE_AP_COST_ALL", 0.9f, 9, 1},
                      CutCase{"every card, -2 at level 0", "REDUCE_AP_COST_ALL", -2.f, 0, -1},
                      CutCase{"the chosen card, 1 at level 1", "REDUCE_AP_CHOOSE", 1.f, 1, 2},
                      CutCase{"the chosen card, 1 at level 10", "REDUCE_AP_CHOOSE", 1.f, 10, 3}),
    testsupport::PrintedName());

TEST_F(DeckActionOnTheHand, AddCardToDeckAddsTheCardOfTheValuesWholePart) {
  const std::size_t before = PileIds(*client_).size();
  Play(10, "[" + Deck("ADD_CARD_TO_DECK", 7.9f) + "]");
  const std::vector<int> pile = PileIds(*client_);
  EXPECT_EQ(pile.size(), before + 1);
  EXPECT_EQ(std::ranges::count(pile, 7), 1) << "the level adds nothing to the id";
  EXPECT_EQ(ends_, 1);
}

// The pile and the hand on this device are the local player's: the computer opponent's deck
// actions leave them as they are, and still end.
TEST_F(DeckActionOnTheHand, AComputerOpponentsChainLeavesThePlayersPileAndHandAlone) {
  const std::vector<int> hand = HandIds(*client_);
  const std::vector<int> costs = Costs();
  const std::vector<int> pile = PileIds(*client_);
  const int chosen = pile.back();
  Play(10, "[" + Deck("DRAW", 0.f) + "," + Deck("DISCARD", 0.f, -1, 1) + "," + Deck("DRAW_CHOOSE", 0.f, chosen, 2) +
               "," + Deck("REDUCE_AP_COST_ALL", 1.f, -1, 3) + "," + Deck("REDUCE_AP_CHOOSE", 1.f, hand[0], 4) + "," +
               Deck("ADD_CARD_TO_DECK", 7.f, -1, 5) + "]",
       false);
  StepSeconds(0.5);
  EXPECT_EQ(HandIds(*client_), hand);
  EXPECT_EQ(Costs(), costs);
  EXPECT_EQ(PileIds(*client_), pile);
  EXPECT_FLOAT_EQ(Points(*client_), 5.f);
  EXPECT_EQ(ends_, 6);
}

}  // namespace
}  // namespace battletest
