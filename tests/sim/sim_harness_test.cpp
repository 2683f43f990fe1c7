// The simulation harness itself: runs repeat, a lost message is caught, and a master that leaves
// at any phase leaves one winner.

#include <gtest/gtest.h>

#include "tests/sim/battle_sim.h"

namespace sim {
namespace {

RunPlan Clean(std::uint64_t seed) {
  RunPlan plan = Plan(seed, Scenario::Ranked);
  plan.fault = Fault::None;
  return plan;
}

TEST(SimHarness, TwoRunsOfOneSeedGiveTheSameTraces) {
  const RunResult first = RunBattle(Clean(3));
  const RunResult second = RunBattle(Clean(3));
  ASSERT_TRUE(first.passed) << first.report;
  EXPECT_FALSE(first.trace[0].empty());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(first.trace[i], second.trace[i]) << "client " << i;
    EXPECT_EQ(first.outcome[i], second.outcome[i]) << "client " << i;
  }
}

TEST(SimHarness, AHitPointMessageLostTowardsOneClientBreaksTheAgreement) {
  RunPlan plan = Clean(3);
  bool dropped = false;
  plan.filter = [&dropped](const realtime::RelayFrame& frame) {
    if (dropped || frame.direction != realtime::RelayFrame::Direction::ToClient || !frame.message) return true;
    const auto* call = std::get_if<realtime::wire::CallFrom>(frame.message);
    if (!call || call->call.method != "RPCChangeHp") return true;
    // The first damage of the match, towards whichever client it reaches first.
    dropped = true;
    return false;
  };
  const RunResult result = RunBattle(plan);
  ASSERT_TRUE(dropped);
  EXPECT_FALSE(result.passed);
  EXPECT_NE(result.broken.find("disagree"), std::string::npos) << result.broken;
  EXPECT_NE(result.report.find("seed 3"), std::string::npos);
  EXPECT_NE(result.report.find("RPCChangeHp"), std::string::npos) << "both clients' traces are printed";
  EXPECT_EQ(result.trace[0].size() + result.trace[1].size() > 0, true);
}

struct PhaseCase {
  const char* name;
  Phase phase;
  std::uint64_t firstSeed;  // where the search starts, so a rare phase does not replay ten matches first
};

class MasterDisconnect : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(MasterDisconnect, LeavesOneWinnerReportedOnce) {
  // Not every match reaches the overtime or the duel: the first seed from the case's own whose match does.
  const std::uint64_t first = GetParam().firstSeed;
  for (std::uint64_t seed = first; seed < first + 10; ++seed) {
    RunPlan plan = Clean(seed);
    plan.fault = Fault::Disconnect;
    plan.faultOnMaster = true;
    plan.faultPhase = GetParam().phase;
    plan.faultAfter = 1;
    const RunResult result = RunBattle(plan);
    if (!result.faultStruck) continue;
    EXPECT_TRUE(result.passed) << result.report;
    EXPECT_EQ(result.winnersReported, 1) << result.report;
    return;
  }
  FAIL() << "no match of seeds " << first << " to " << first + 9 << " reached the phase";
}

INSTANTIATE_TEST_SUITE_P(Phases, MasterDisconnect,
                         ::testing::Values(PhaseCase{"PreMatch", Phase::PreMatch, 5}, PhaseCase{"Normal", Phase::Normal, 5},
                                           PhaseCase{"Overtime", Phase::Overtime, 5},
                                           PhaseCase{"Duel", Phase::Duel, 19}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sim
