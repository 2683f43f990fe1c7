/*
 * Checks which slots a selection returns for a target type, a pair of side flags and a slot, and
 * in what order. Select asks TargetManager on the single client and turns the slots into (team,
 * index) pairs, which the table compares as ordered lists. Random types are checked by drawing
 * many times, or by killing heroes until one answer or none is left. No match is started and a
 * death is just a flag set on the hero, so the dead stay on the slots where they were placed.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>

#include "tests/battle/battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

// A slot as (team, index): team 1 the local grid, 2 the opposing one.
using At = std::pair<int, int>;

// One client against the computer: its own six heroes on t1, the computer's six on t2.
class TargetManagerTest : public BattleTest {
 protected:
  void SetUp() override {
    AddClient("solo");
    SpawnSide(client(0), {1, 2, 3, 4, 5, 6}, 0, true);
    SpawnSide(client(0), {7, 8, 9, 10, 11, 12}, 0, false);
    // Kill dereferences the hero it finds on a slot, so the placing has to be finished before a
    // test body runs.
    WaitUntilPlaced();
  }

  void Kill(int team, std::initializer_list<int> slots) {
    for (int i : slots) HeroOn(client(0), team, i)->m_isDead = true;
  }

  // The two flags choose the grid together: equal flags mean the opposing grid, differing ones the
  // local grid. An enemy of a human caller and an ally of the computer are both on team 2, for
  // example. TargetType::ALL disregards them and takes both grids.
  std::vector<At> Select(TargetType type, bool isEnemyHero, int slot, bool ignoreDead, bool isHuman) {
    return client(0)([&] {
      std::vector<At> out;
      for (Slot* s : TargetManager::GetTargets(type, isEnemyHero, slot, ignoreDead, isHuman))
        out.emplace_back(s->teamID, s->SlotID);
      return out;
    });
  }
};

struct SelectionCase {
  std::string name;
  TargetType type;
  bool isEnemyHero;
  bool isHuman;
  int slot;
  // Leaves the dead out of rows and whole teams. RANDOM passes over them even when this is false,
  // as the case with six dead heroes shows.
  bool ignoreDead;
  std::vector<At> dead;  // heroes killed first
  // Order counts: {5, 2} and {2, 5} are different answers.
  std::vector<At> expected;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

// TargetManagerTest already derives from GoogleTest's Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class Selections : public TargetManagerTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selections, YieldTheSlotsOfTheTable) {
  const SelectionCase& c = GetParam();
  for (auto [team, slot] : c.dead) Kill(team, {slot});
  EXPECT_EQ(Select(c.type, c.isEnemyHero, c.slot, c.ignoreDead, c.isHuman), c.expected);
}

std::vector<At> Team(int team, std::initializer_list<int> slots) {
  std::vector<At> out;
  for (int s : slots) out.emplace_back(team, s);
  return out;
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's.
std::vector<At> Concat(std::vector<At> a, const std::vector<At>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The grid has slots 0 to 2 in front and 3 to 5 behind them, so the two slots of a column lie
// three apart: the front of 4 is 1 and the back of 2 is 5. A line begins with the slot asked for
// and then names its partner, hence {1, 4} but {5, 2}. A random back row draw turns to the front
// row once its own row has no one living, and yields nothing when that row is dead as well.
INSTANTIATE_TEST_SUITE_P(
    TargetManager, Selections,
    ::testing::Values(
        SelectionCase{"enemies of a human caller are the opposing grid", TargetType::SELF, true, true, 0, false, {}, Team(2, {0})},
        SelectionCase{"allies of a computer caller are the opposing grid", TargetType::SELF, false, false, 0, false, {}, Team(2, {0})},
        SelectionCase{"enemies of a computer caller are the local grid", TargetType::SELF, true, false, 0, false, {}, Team(1, {0})},
        SelectionCase{"allies of a human caller are the local grid", TargetType::SELF, false, true, 0, false, {}, Team(1, {0})},
        SelectionCase{"front of slot 4 is slot 1", TargetType::FRONT, true, true, 4, false, {}, Team(2, {1})},
        SelectionCase{"front of slot 2 is slot 2", TargetType::FRONT, true, true, 2, false, {}, Team(2, {2})},
        SelectionCase{"back of slot 4 is slot 4", TargetType::BACK, true, true, 4, false, {}, Team(2, {4})},
        SelectionCase{"back of slot 2 is slot 5", TargetType::BACK, true, true, 2, false, {}, Team(2, {5})},
        SelectionCase{"front row", TargetType::FRONTROW, true, true, 4, false, {}, Team(2, {0, 1, 2})},
        SelectionCase{"front row without its dead", TargetType::FRONTROW, true, true, 0, true, Team(2, {1}), Team(2, {0, 2})},
        SelectionCase{"back row", TargetType::BACKROW, false, true, 0, false, {}, Team(1, {3, 4, 5})},
        SelectionCase{"back row all dead gives nothing filtered", TargetType::BACKROW, true, true, 0, true,
                      Team(2, {3, 4, 5}), {}},
        SelectionCase{"whole team", TargetType::ALL_TEAM, true, true, 3, false, {}, Team(2, {0, 1, 2, 3, 4, 5})},
        SelectionCase{"whole team without its dead", TargetType::ALL_TEAM, false, true, 3, true, Team(1, {0, 5}),
                      Team(1, {1, 2, 3, 4})},
        SelectionCase{"all twelve opposing first whatever the flags", TargetType::ALL, false, false, 5, false, {},
                      Concat(Team(2, {0, 1, 2, 3, 4, 5}), Team(1, {0, 1, 2, 3, 4, 5}))},
        SelectionCase{"self of slot 4", TargetType::SELF, false, true, 4, false, {}, Team(1, {4})},
        SelectionCase{"none is the slot itself", TargetType::NONE, false, true, 2, false, {}, Team(1, {2})},
        SelectionCase{"line of slot 1 is 1 then 4", TargetType::LINE, true, true, 1, false, {}, Team(2, {1, 4})},
        SelectionCase{"line of slot 5 is 5 then 2", TargetType::LINE, true, true, 5, false, {}, Team(2, {5, 2})},
        SelectionCase{"line of slot 5 pairs alike on the local team", TargetType::LINE, false, true, 5, false, {},
                      Team(1, {5, 2})},
        SelectionCase{"front and right of slot 2 is slot 2 alone", TargetType::FRONT_N_RIGHT, true, true, 2, false, {},
                      Team(2, {2})},
        SelectionCase{"front and right of slot 0", TargetType::FRONT_N_RIGHT, true, true, 0, false, {}, Team(2, {0, 1})},
        SelectionCase{"front and right of slot 3 is slot 3 alone", TargetType::FRONT_N_RIGHT, true, true, 3, false, {},
                      Team(2, {3})},
        SelectionCase{"front and left of slot 0 is slot 0 alone", TargetType::FRONT_N_LEFT, true, true, 0, false, {},
                      Team(2, {0})},
        SelectionCase{"front and left of slot 3 is 3 then 2", TargetType::FRONT_N_LEFT, true, true, 3, false, {},
                      Team(2, {3, 2})},
        SelectionCase{"self random yields nothing", TargetType::SELF_RANDOM, true, true, 0, false, {}, {}},
        SelectionCase{"random with every hero dead yields nothing", TargetType::RANDOM, true, true, 0, false,
                      Team(2, {0, 1, 2, 3, 4, 5}), {}},
        SelectionCase{"random back row with all six dead yields nothing", TargetType::RANDOM_BACKROW, true, true, 0,
                      true, Team(2, {0, 1, 2, 3, 4, 5}), {}},
        SelectionCase{"random back row falls back to the one living front hero", TargetType::RANDOM_BACKROW, true,
                      true, 0, true, Team(2, {0, 2, 3, 4, 5}), Team(2, {1})},
        SelectionCase{"random front row keeps the one living hero", TargetType::RANDOM_FRONTROW, true, true, 4, true,
                      Team(2, {0, 1}), Team(2, {2})}),
    testsupport::PrintedName());

// Each slot can come up through two of the three types, RANDOM and the one for its row. With 60
// rounds of even draws, the chance of missing a slot is negligible.
TEST_F(TargetManagerTest, RandomSelectionsDrawOnlyFromTheSideTheFlagsChoose) {
  std::set<At> drawn;
  for (int i = 0; i < 60; ++i)
    for (TargetType type : {TargetType::RANDOM, TargetType::RANDOM_FRONTROW, TargetType::RANDOM_BACKROW})
      for (At at : Select(type, true, 0, true, false)) drawn.insert(at);
  // Acting for the computer, the enemies are the local grid, and every draw lands on it.
  for (At at : drawn) EXPECT_EQ(at.first, 1);
  // Without this count the loop above would also pass if nothing had been drawn, or if the same
  // slot came up each time.
  EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(TargetManagerTest, ARandomBackRowDrawIsOneOfTheLivingBackHeroes) {
  Kill(2, {4});
  std::set<At> drawn;
  for (int i = 0; i < 60; ++i) {
    const auto got = Select(TargetType::RANDOM_BACKROW, true, 0, true, true);
    // Has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(got.size(), 1u);
    drawn.insert(got[0]);
  }
  // Both living back heroes must appear. With even draws, 60 rounds miss one of them with a chance
  // of about one in 2 to the power of 59.
  EXPECT_EQ(drawn, (std::set<At>{{2, 3}, {2, 5}}));
}

// The draw covers all twelve slots and the dead are dropped only afterwards, so hitting one of the
// six dead heroes gives an empty list instead of a second draw. With even odds about half of the
// 100 rounds come out empty, which is why both counters must end above zero.
TEST_F(TargetManagerTest, ARandomDrawOverBothGridsMaySelectADeadHeroAndThenYieldsNothing) {
  Kill(1, {0, 1, 2, 3, 4, 5});
  int empty = 0, living = 0;
  for (int i = 0; i < 100; ++i) {
    const auto got = Select(TargetType::RANDOM_ALL, true, 0, true, true);
    ASSERT_LE(got.size(), 1u);
    if (got.empty()) ++empty;
    else {
      EXPECT_EQ(got[0].first, 2);
      ++living;
    }
  }
  EXPECT_GT(empty, 0);
  EXPECT_GT(living, 0);
}

TEST_F(TargetManagerTest, TheLatestSelectionIsKept) {
  Select(TargetType::LINE, true, 0, false, true);
  client(0)([] {
    const auto& kept = TargetManager::Instance()->targets;
    // A failed ASSERT leaves only this lambda, which therefore has to return nothing; it guards
    // the two reads by index below.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]->SlotID, 0);
    EXPECT_EQ(kept[1]->SlotID, 3);
  });
}

TEST_F(TargetManagerTest, ASelectionRelativeToASlotOutsideTheGridYieldsNothingAndIsLogged) {
  // Six is the first index past the grid, whose last slot is 5.
  EXPECT_TRUE(Select(TargetType::SELF, true, 6, false, true).empty());
  EXPECT_TRUE(client(0).HasError("TargetManager: no targets relative to slot 6"));
}

// Derives from BattleTest directly, so no heroes are spawned and the test can empty a grid that
// nothing stands on.
class EmptyGridTest : public BattleTest {};

TEST_F(EmptyGridTest, ASelectionOnAGridWithoutSlotsYieldsNothingAndIsLogged) {
  AddClient("solo");
  client(0)([] {
    // The calls below pass true for both side flags, which selects this grid.
    TargetManager::Instance()->t2.clear();
    EXPECT_TRUE(TargetManager::GetTargets(TargetType::FRONTROW, true, 0, false, true).empty());
    // A random choice has no valid index to draw from when the grid is empty, so this path needs
    // its own check.
    EXPECT_TRUE(TargetManager::GetTargets(TargetType::RANDOM, true, 0, true, true).empty());
  });
  EXPECT_TRUE(client(0).HasError("the opposing grid has no slots, the selection FRONTROW yields nothing"));
}

}  // namespace
}  // namespace battletest
