#pragma once
// Seeds in blocks, one CTest case a block so the blocks run in parallel. `ZUNT_SIM_SEED=N` runs
// seed N alone: the first block runs it and the others skip.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/battle_sim.h"

namespace sim {

#ifdef ZUNT_SIM_SANITIZED
inline constexpr int kSeedsPerScenario = 20;
#else
inline constexpr int kSeedsPerScenario = 100;
#endif
inline constexpr int kSeedsPerBlock = 4;

struct SeedBlock {
  std::uint64_t first = 1;
  int count = kSeedsPerBlock;
  friend void PrintTo(const SeedBlock& b, std::ostream* os) { *os << "seeds " << b.first << " to " << b.first + b.count - 1; }
};

inline std::vector<SeedBlock> SeedBlocks() {
  std::vector<SeedBlock> blocks;
  for (int first = 1; first <= kSeedsPerScenario; first += kSeedsPerBlock)
    blocks.push_back({static_cast<std::uint64_t>(first), std::min(kSeedsPerBlock, kSeedsPerScenario - first + 1)});
  return blocks;
}

inline std::string BlockName(const ::testing::TestParamInfo<SeedBlock>& info) {
  return "Seeds" + std::to_string(info.param.first) + "To" + std::to_string(info.param.first + info.param.count - 1);
}

// Runs the block's seeds (or the environment's one) and fails with the report of each broken run.
inline void RunBlock(const SeedBlock& block, Scenario scenario) {
  std::vector<std::uint64_t> seeds;
  if (auto only = SeedFromEnvironment()) {
    if (block.first != 1) GTEST_SKIP() << "ZUNT_SIM_SEED names one seed; the first block runs it";
    seeds.push_back(*only);
  } else {
    for (int i = 0; i < block.count; ++i) seeds.push_back(block.first + static_cast<std::uint64_t>(i));
  }
  for (auto seed : seeds) {
    const RunResult result = RunBattle(Plan(seed, scenario));
    EXPECT_TRUE(result.passed) << result.report;
  }
}

}  // namespace sim
