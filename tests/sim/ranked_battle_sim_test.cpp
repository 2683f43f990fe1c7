// Ranked battles between two clients that search and meet, one seed a run.

#include "tests/sim/seed_blocks.h"

namespace sim {
namespace {

class RankedBattleSim : public ::testing::TestWithParam<SeedBlock> {};

TEST_P(RankedBattleSim, BothClientsEndTheBattleAlikeAndTheServiceRecordsItOnce) { RunBlock(GetParam(), Scenario::Ranked); }

INSTANTIATE_TEST_SUITE_P(Seeds, RankedBattleSim, ::testing::ValuesIn(SeedBlocks()), BlockName);

}  // namespace
}  // namespace sim
