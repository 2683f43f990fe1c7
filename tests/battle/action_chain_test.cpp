// The action handler's chain: the timing of its starts, its end event and its restarts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actions/action_handler.h"
#include "platform/engine/engine.h"
#include "tests/support/world_fixture.h"

namespace battletest {
namespace {

class ActionChain : public testsupport::WorldTest {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  // A handler whose `count` actions note when they start, and its end event as "over".
  ActionHandler& Chain(int count, float delay) {
    auto& go = engine::GameObject::Create("Card");
    ActionHandler& h = go.AddComponent<ActionHandler>();
    h.delayBetweenActions = delay;
    for (int i = 0; i < count; ++i)
      h.InsertAction([this, i](Slot*) { starts_.push_back({i, engine::Time::timeAsDouble()}); }, {}, i);
    h.OnActionOver += [this] { overs_.push_back(engine::Time::timeAsDouble()); };
    return h;
  }
  void Run(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5), kDt); }

  struct Start {
    int action;
    double at;
  };
  std::vector<Start> starts_;
  std::vector<double> overs_;
};

// A run of waits ends each at the first frame at or after its due time: a frame late at most.
constexpr double kFrame = 1.0 / 60.0 + 1e-9;

TEST_F(ActionChain, ThreeActionsStartHalfASecondApartAndTheEndFollowsTheThird) {
  ActionHandler& h = Chain(3, 0.5f);
  const double t0 = engine::Time::timeAsDouble();
  h.StartAction(true, nullptr);
  Run(2.0);
  ASSERT_EQ(starts_.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(starts_[i].action, i);
    EXPECT_GE(starts_[i].at - t0, 0.5 * i - 1e-9);
    EXPECT_LE(starts_[i].at - t0, 0.5 * i + kFrame);
  }
  ASSERT_EQ(overs_.size(), 1u);
  EXPECT_DOUBLE_EQ(overs_[0], starts_[2].at);
  EXPECT_EQ(h.step, 3);
}

TEST_F(ActionChain, AChainOfOneEndsAtOnceInsideTheStart) {
  ActionHandler& h = Chain(1, 0.5f);
  h.StartAction(true, nullptr);
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(overs_.size(), 1u);
}

TEST_F(ActionChain, TheFirstActionStartsInsideTheStartAndTheNextWaitsTheDelay) {
  ActionHandler& h = Chain(2, 0.5f);
  h.StartAction(true, nullptr);
  EXPECT_EQ(starts_.size(), 1u);
  Run(0.45);
  EXPECT_EQ(starts_.size(), 1u);
  Run(0.1);
  EXPECT_EQ(starts_.size(), 2u);
}

// A hero skill's chain is started once per hit, so starts overlap: each one must run its own
// steps, neither skipping nor doubling those of the run before.
TEST_F(ActionChain, AStartWhileARunWaitsGivesEveryRunEveryActionOnce) {
  ActionHandler& h = Chain(3, 0.5f);
  h.StartAction(true, nullptr);
  Run(0.25);
  h.StartAction(true, nullptr);
  Run(2.0);
  std::vector<int> perAction(3, 0);
  for (const Start& s : starts_) ++perAction[s.action];
  EXPECT_EQ(perAction, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(overs_.size(), 2u);
  // The second run keeps its own pace from its own start.
  ASSERT_EQ(starts_.size(), 6u);
  EXPECT_NEAR(starts_[5].at - starts_[4].at, 0.25, kFrame);
}

TEST_F(ActionChain, AHandlerWithoutActionsLogsAndStartsNothing) {
  engine::LogCapture log;
  ActionHandler& h = Chain(0, 0.5f);
  h.StartAction(true, nullptr);
  Run(1.0);
  EXPECT_TRUE(overs_.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "holds no action"));
}

TEST_F(ActionChain, AnOrderPastTheEndIsLoggedAndTheActionGoesLast) {
  engine::LogCapture log;
  ActionHandler& h = Chain(1, 0.f);
  h.InsertAction([this](Slot*) { starts_.push_back({7, engine::Time::timeAsDouble()}); }, {}, 5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "order 5"));
  h.StartAction(true, nullptr);
  Run(0.2);
  ASSERT_EQ(starts_.size(), 2u);
  EXPECT_EQ(starts_[1].action, 7);
}

TEST_F(ActionChain, ACopyOfAHandlerHoldsNoneOfTheOriginalsActions) {
  ActionHandler& h = Chain(2, 0.5f);
  auto& copy = engine::Object::Instantiate(h);
  EXPECT_TRUE(copy.actions.empty());
  EXPECT_TRUE(copy.OnActionOver.Empty());
  EXPECT_FLOAT_EQ(copy.delayBetweenActions, 0.5f);
}

}  // namespace
}  // namespace battletest
