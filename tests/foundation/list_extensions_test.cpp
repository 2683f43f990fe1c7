/*
 * Checks the in-place shuffle and the loose comparison of ListExtensions, and the text form that
 * DictionaryExtensions gives to pairs. Shuffles draw from one generator per world, so the shuffle
 * tests copy its state and compare it afterwards to see whether anything was drawn. These tests
 * need a current world, from the fixture or from a Scope; the comparison and text tests run
 * without one.
 */
#include "foundation/singleton/list_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/singleton/dictionary_extensions.h"
#include "tests/foundation/world_fixture.h"

namespace {

using com::qor::standards::DictionaryExtensions;
using com::qor::standards::ListExtensions;

using ListHelpers = WorldTest;

TEST_F(ListHelpers, ShortListsStayAsTheyAreAndDrawNothing) {
  // A copy, not a reference. Comparing two generators compares their whole state, so even a single
  // draw would show.
  const std::mt19937 before = ListExtensions::rng();
  std::vector<int> empty;
  std::vector<int> one{42};
  ListExtensions::Shuffle(empty);
  ListExtensions::Shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{42});
  EXPECT_EQ(ListExtensions::rng(), before);
}

TEST_F(ListHelpers, ShuffleSettlesEachPositionFromTheEndWithOneDraw) {
  std::vector<int> deck(30);
  for (int i = 0; i < 30; ++i) deck[i] = i;

  // The same walk by hand on a copy of the generator: draw from the unsettled prefix, then swap
  // it into the last unsettled position.
  std::mt19937 copy = ListExtensions::rng();
  std::vector<int> expected = deck;
  // n counts the unsettled elements. In the first round k comes from 0 to 29, n drops to 29 and
  // elements k and 29 change places. The loop stops at one element, after 29 draws.
  for (std::size_t n = expected.size(); n > 1;) {
    // Drawn before n is lowered, so k may be the last unsettled position itself and an element can
    // stay where it is. The distribution type and bounds have to match those in Shuffle, or the
    // two generators would part.
    const std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(copy);
    --n;
    std::swap(expected[k], expected[n]);
  }

  const std::vector<int> original = deck;
  ListExtensions::Shuffle(deck);
  EXPECT_EQ(deck, expected);
  EXPECT_NE(deck, original);
  // Equal states show that Shuffle drew exactly as often as the walk above and left nothing extra
  // consumed.
  EXPECT_EQ(ListExtensions::rng(), copy);
  // Sorting brings back 0 to 29 only if no element was lost or doubled.
  std::vector<int> sorted = deck;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 30; ++i) EXPECT_EQ(sorted[i], i);
}

TEST_F(ListHelpers, AnyIndexableListShufflesAndOneGeneratorServesThemAll) {
  std::array<std::string, 4> names{"a", "b", "c", "d"};
  std::deque<int> cards{1, 2, 3, 4, 5};
  const std::mt19937 before = ListExtensions::rng();
  ListExtensions::Shuffle(names);
  ListExtensions::Shuffle(cards);
  EXPECT_NE(ListExtensions::rng(), before);
  // The order depends on the generator, so only the contents are checked. The temporary array
  // lives until the end of the full expression, which keeps its begin() valid during the call.
  EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), std::array<std::string, 4>{"a", "b", "c", "d"}.begin()));
  EXPECT_TRUE(std::is_permutation(cards.begin(), cards.end(), std::deque<int>{1, 2, 3, 4, 5}.begin()));
}

TEST_F(ListHelpers, WorldsWithTheSameSeedShuffleAlike) {
  auto shuffledIn = [](std::uint64_t seed) {
    // Declared before the world so that it is destroyed after it: the folder has to outlast the
    // world that uses it.
    testing_support::TempFolder dir;
    engine::World w(engine::WorldSettings{.dataPath = dir.path(), .seed = seed, .echoLog = false});
    engine::World::Scope s(w);
    std::vector<int> deck{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ListExtensions::Shuffle(deck);
    // The second shuffle goes on from where the first left the generator, so the comparison also
    // covers its later state.
    ListExtensions::Shuffle(deck);
    return deck;
  };
  EXPECT_EQ(shuffledIn(77), shuffledIn(77));
  EXPECT_NE(shuffledIn(77), shuffledIn(78));
}

TEST(ListExtensionsTest, IsElementsEqualTestsMembershipNotMultiplicity) {
  struct Case {
    std::vector<int> first;
    std::vector<int> second;
    bool equal;
  };
  // The sizes have to match and each element of the first list has to occur somewhere in the
  // second; repeats aren't counted. So {1, 1} equals {1, 2}, as 1 is found both times, but {1, 2}
  // doesn't equal {1, 1}, as 2 is missing. The order of the arguments can change the answer.
  const Case cases[] = {
      {{}, {}, true},
      {{1, 2, 3}, {3, 1, 2}, true},
      {{1, 1, 2}, {1, 2, 2}, true},
      {{1, 2}, {1, 2, 3}, false},
      {{1, 3}, {1, 2}, false},
      {{1, 1}, {1, 2}, true},
      {{1, 2}, {1, 1}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListExtensions::IsElementsEqual(c.first, c.second), c.equal)
        << ::testing::PrintToString(c.first) << " vs " << ::testing::PrintToString(c.second);

  const std::vector<std::string> list{"a"};
  // The pointer form answers false when either side is null, and also when both are. The cast
  // gives the null a type from which the template argument can be deduced.
  EXPECT_FALSE(ListExtensions::IsElementsEqual(&list, static_cast<const std::vector<std::string>*>(nullptr)));
  EXPECT_FALSE(ListExtensions::IsElementsEqual(static_cast<const std::vector<std::string>*>(nullptr), &list));
  // Two bare nulls carry no type at all, so the list type has to be named.
  EXPECT_FALSE(ListExtensions::IsElementsEqual<std::vector<int>>(nullptr, nullptr));
}

TEST(DictionaryExtensionsTest, ToDebugStringJoinsPairsInOrder) {
  EXPECT_EQ(DictionaryExtensions::ToDebugString(std::map<int, std::string>{}), "{}");
  EXPECT_EQ(DictionaryExtensions::ToDebugString(std::map<int, std::string>{{1, "a"}, {2, "b"}}), "{1=a,2=b}");
  // Enumeration order is the dictionary's own.
  const std::vector<std::pair<std::string, std::string>> ordered{{"slot", "2"}, {"card", "Fireball"}};
  // "slot" stays before "card", so the pairs aren't sorted by key.
  EXPECT_EQ(DictionaryExtensions::ToDebugString(ordered), "{slot=2,card=Fireball}");
  // Booleans are written with a capital letter. A single entry keeps the expected text independent
  // of the unordered map's order.
  EXPECT_EQ(DictionaryExtensions::ToDebugString(std::unordered_map<std::string, bool>{{"isTimed", true}}),
            "{isTimed=True}");
  // Floats drop trailing zeros, so -2.0 becomes "-2".
  EXPECT_EQ(DictionaryExtensions::ToDebugString(std::map<std::string, float>{{"x", 1.5f}, {"y", -2.0f}}),
            "{x=1.5,y=-2}");
}

}  // namespace
