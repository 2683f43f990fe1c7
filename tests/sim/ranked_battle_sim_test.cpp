// Ranked battles between two clients that search and meet, one seed a run.

#include "tests/sim/seed_blocks.h"

namespace sim {
namespace {

class RankedBattleSim : public ::testing::TestWithParam<SeedBlock> {};

TEST_P(RankedBattleSim, BothClientsEndTheBattleAlikeAndTheServiceRecordsItOnce) { RunBlock(GetParam(), Scenario::Ranked); }

INSTANTIATE_TEST_SUITE_P(Seeds, RankedBattleSim, ::testing::ValuesIn(SeedBlocks()), BlockName);

// Once broken: the arena's cancel destroyed the opponent's participant over the network after the
// opponent had left, and logged that the relay no longer knew it.
TEST(RankedBattleSeeds, Seed76TheOpponentsParticipantLeavesOnlyThisScene) {
  const RunResult result = RunBattle(Plan(76, Scenario::Ranked));
  EXPECT_TRUE(result.passed) << result.report;
}

// Once broken: the rewarded video's finished-view notice, sent while the service was unreachable,
// was not sent again, so the video's share of the panel's gold was never owed and its claim gave
// up after the client's patience, with a logged error.
TEST(RankedBattleSeeds, Seed39AVideoWatchedDuringAnOutageIsPaidAfterIt) {
  const RunResult result = RunBattle(Plan(39, Scenario::Ranked));
  EXPECT_TRUE(result.passed) << result.report;
}

}  // namespace
}  // namespace sim
