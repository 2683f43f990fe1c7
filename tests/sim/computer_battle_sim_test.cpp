// Training battles against each computer template on one client, one seed a run.

#include "tests/sim/seed_blocks.h"

namespace sim {
namespace {

class ComputerBattleSim : public ::testing::TestWithParam<SeedBlock> {};

TEST_P(ComputerBattleSim, TheBattleEndsOnceAndTheServiceRecordsIt) { RunBlock(GetParam(), Scenario::Computer); }

INSTANTIATE_TEST_SUITE_P(Seeds, ComputerBattleSim, ::testing::ValuesIn(SeedBlocks()), BlockName);

}  // namespace
}  // namespace sim
