// The kit's state machine: states mapped to behaviours by class name, switched, reverted, and
// the names and maps a scene can get wrong.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/ai.h"
#include "foundation/kit/state_ref.h"
#include "tests/kit/kit_fixture.h"

namespace kit_ai_test {

using com::qor::standards::AI;
using com::qor::standards::StateRef;

// Two states of their own class names, noting whether their machine was known at enable.
class Patrol : public StateRef {
 public:
  // Gains one entry at each enable, so its size counts the enables and its values tell whether the
  // machine was known each time.
  std::vector<bool> ownerKnownAtEnable;
  void OnEnable() override { ownerKnownAtEnable.push_back(Owner() != nullptr); }
};
// Needs no body: the machine looks it up by its class name alone.
class Chase : public StateRef {};

class AITest : public kittest::KitTest {
 protected:
  // Builds an enemy with both behaviours and a machine over them, and returns once the machine has
  // started. The two lists are parallel: the state at an index belongs to the behaviour at the
  // same index.
  AI& Place(std::vector<std::string> states, std::vector<std::string> behaviours, std::string initial) {
    auto& go = engine::GameObject::Create("Enemy");
    patrol_ = &go.AddComponent<Patrol>();
    chase_ = &go.AddComponent<Chase>();
    ai_ = &go.AddComponent<AI>();
    ai_->stateNames = std::move(states);
    ai_->behaviourNames = std::move(behaviours);
    ai_->initialState = std::move(initial);
    // The names are filled in before this step because the machine reads them when it starts.
    Step();
    return *ai_;
  }
  // Patrol comes first and Chase second in the pairs compared below.
  std::vector<bool> Enabled() const { return {patrol_->enabled(), chase_->enabled()}; }

  Patrol* patrol_ = nullptr;
  Chase* chase_ = nullptr;
  AI* ai_ = nullptr;
};

TEST_F(AITest, ABehaviourNameNoComponentCarriesMapsToNoState) {
  // A base class's name: no component's own type carries it.
  AI& ai = Place({"A", "B"}, {"Patrol", "com.qor.standards.StateRef"}, "A");
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true})) << "an unmapped behaviour is left as the scene made it";
  EXPECT_EQ(patrol_->Owner(), &ai);
  // B is a known name with no behaviour behind it, so the change goes through: Patrol is switched
  // off and the current state becomes null. An unknown name would be refused instead.
  ai.ChangeState("B");
  EXPECT_EQ(ai.currentState(), nullptr);
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true}));
  ai.RevertState();
  EXPECT_EQ(ai.currentState(), patrol_);
  EXPECT_TRUE(patrol_->enabled());
}

TEST_F(AITest, ChangeStateEnablesOnlyTheNewStateAndRevertSwapsBack) {
  AI& ai = Place({"A", "B"}, {"Patrol", "Chase"}, "A");
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, false}));
  EXPECT_EQ(ai.previousState(), nullptr);
  // Only the latest enable is checked; an earlier one may date from before the machine was added
  // to the object.
  EXPECT_EQ(patrol_->ownerKnownAtEnable.back(), true) << "a state's enable step sees its machine";

  ai.ChangeState("B");
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true}));
  EXPECT_EQ(chase_->Owner(), &ai);
  // A revert swaps the current and previous states and keeps no longer history. From Chase with
  // Patrol behind it, the first revert gives Patrol, and the second leads forward to Chase again.
  ai.RevertState();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, false}));
  ai.RevertState();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true}));
  EXPECT_EQ(ai.previousState(), patrol_);
}

TEST_F(AITest, ChangingToTheCurrentStateRestartsItAndMakesItThePreviousToo) {
  AI& ai = Place({"A", "B"}, {"Patrol", "Chase"}, "A");
  // Setting up has already enabled Patrol, so the test counts from here.
  const std::size_t enables = patrol_->ownerKnownAtEnable.size();
  ai.ChangeState("A");
  // One more enable shows that the state was really switched off and on, not just left running.
  EXPECT_EQ(patrol_->ownerKnownAtEnable.size(), enables + 1);
  EXPECT_EQ(ai.currentState(), patrol_);
  EXPECT_EQ(ai.previousState(), patrol_);
}

TEST_F(AITest, AnUnknownStateNameIsRefusedAndTheCurrentStateStays) {
  engine::LogCapture log;
  AI& ai = Place({"A", "B"}, {"Patrol", "Chase"}, "A");
  ai.ChangeState("B");
  // The refusal must leave both the current and the previous state alone. If it moved them first,
  // Chase would become the previous state and the way back to Patrol would be lost.
  ai.ChangeState("Flee");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "AI: The state Flee was not found among the states"));
  EXPECT_EQ(ai.currentState(), chase_);
  EXPECT_EQ(ai.previousState(), patrol_) << "the last real change can still be undone";
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true}));
}

// A map that the machine must reject, with the exact error it has to log.
struct BadMapCase {
  std::string name;
  std::vector<std::string> states, behaviours;
  std::string initial;
  std::string error;
};
void PrintTo(const BadMapCase& c, std::ostream* os) { *os << c.name; }

class AIBadMapTest : public AITest, public ::testing::WithParamInterface<BadMapCase> {};

TEST_P(AIBadMapTest, WritesItsErrorAndTouchesNoComponent) {
  // Capturing starts before Place, since the error is written while the machine starts.
  engine::LogCapture log;
  const BadMapCase& c = GetParam();
  AI& ai = Place(c.states, c.behaviours, c.initial);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error));
  // Both behaviours stay enabled as they were when added; a good map would have switched Chase
  // off.
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true}));
  EXPECT_EQ(ai.currentState(), nullptr);
  ai.RevertState();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true})) << "nothing to revert to";
}

// The first case has three names for two behaviours. In the second the lengths agree, so the check
// gets as far as looking for Z and fails there.
INSTANTIATE_TEST_SUITE_P(
    AI, AIBadMapTest,
    ::testing::Values(BadMapCase{"ThreeStatesForTwoBehaviours", {"A", "B", "C"}, {"Patrol", "Chase"}, "A",
                                 "AI: The behaviour map is wrong! Check state names and behaviours!"},
                      BadMapCase{"AnInitialStateNotAmongTheNames", {"A", "B"}, {"Patrol", "Chase"}, "Z",
                                 "AI: The initial state was not found among the states"}),
    [](const ::testing::TestParamInfo<BadMapCase>& info) { return info.param.name; });

}  // namespace kit_ai_test
