// The blacksmith's rules on their own: when a job is done, what a rush costs, how times and
// booster durations read, which price labels the booster table fills, the reveal's order and
// pack, and what a row of the card upgrade list offers.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "collection/blacksmith/blacksmith_figures.h"

namespace collectiontest {
namespace {

using namespace std::chrono_literals;
using blacksmith::UpgradeRow;
using Game::Backend::DataModels::MetaData;
using savefile::DateTime;
using savefile::DateTimeKind;

// Ends are given as offsets from this fixed moment, so no result depends on when the tests run.
const DateTime kNow(2027, 3, 10, 12, 0, 0, DateTimeKind::Utc);

struct JobCase {
  std::string name;
  bool isActive;
  std::optional<savefile::TimeSpan> endFromNow;
  bool done;
};

class BlacksmithJobs : public testing::TestWithParam<JobCase> {};

TEST_P(BlacksmithJobs, AJobIsDoneWhenFlaggedOrPastItsEnd) {
  const auto& c = GetParam();
  std::optional<DateTime> end;
  // Without an offset the end stays empty, which stands for a job whose end is not known.
  if (c.endFromNow) end = kNow + *c.endFromNow;
  EXPECT_EQ(blacksmith::IsJobDone(c.isActive, end, kNow), c.done);
}

// The end itself does not count as past: a job ending exactly now is still running, while one that
// ended a second ago is done. The flag decides alone, even three hours early, and a job with
// neither flag nor end is not done.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlacksmithJobs,
    testing::Values(JobCase{"FlaggedWithAFutureEnd", true, 3h, true}, JobCase{"PastItsEndWithoutTheFlag", false, -1s, true},
                    JobCase{"StillForging", false, 1s, false}, JobCase{"EndingThisVeryInstant", false, 0s, false},
                    JobCase{"WithoutAKnownBooster", false, std::nullopt, false}),
    [](const auto& info) { return info.param.name; });

struct RushCase {
  std::string name;
  float rate;
  int seconds;
  int cost;
};

class BlacksmithRush : public testing::TestWithParam<RushCase> {};

TEST_P(BlacksmithRush, ARushCostsTheRateTimesTheHoursLeftAndNeverNothing) {
  const auto& c = GetParam();
  EXPECT_EQ(blacksmith::RushCost(c.rate, c.seconds), c.cost);
}

// Five and a half hours at 2 make 11. Twenty minutes at 2 come to about 0.67 and 59 seconds at 8
// to about 0.13, and both are raised to the minimum of 1, as is a negative time. Whole days count
// here, unlike in the time texts: 26 hours at 8 cost 208.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlacksmithRush,
    testing::Values(RushCase{"FiveHoursAndAHalfAtTwo", 2.f, 5 * 3600 + 1800, 11}, RushCase{"TwentyMinutesAtTwo", 2.f, 1200, 1},
                    RushCase{"FiftyNineSecondsAtEight", 8.f, 59, 1}, RushCase{"ThreeHoursAtEight", 8.f, 3 * 3600, 24},
                    RushCase{"APastEnd", 8.f, -5, 1}, RushCase{"TwentySixHoursAtEight", 8.f, 26 * 3600, 208}),
    [](const auto& info) { return info.param.name; });

TEST(BlacksmithTimes, TheHoursDropWholeDays) {
  EXPECT_EQ(blacksmith::SelectorTimeText(25h), "01:00");
  EXPECT_EQ(blacksmith::CountdownText(25 * 3600), "01:00:00");
  EXPECT_EQ(blacksmith::CountdownText(3 * 3600 + 25 * 60 + 7), "03:25:07");
  // Seconds are cut off, not rounded: one second short of an hour still reads as 59 minutes.
  EXPECT_EQ(blacksmith::SelectorTimeText(59min + 59s), "00:59");
  EXPECT_EQ(blacksmith::CountdownText(-3), "00:00:00") << "a time already past reads as none left";
}

struct DurationCase {
  std::string name;
  savefile::TimeSpan interval;
  std::string text;
};

class BoosterDetailsTime : public testing::TestWithParam<DurationCase> {};

TEST_P(BoosterDetailsTime, ShowsTheHoursComponentOrADash) {
  EXPECT_EQ(blacksmith::BoosterTimeText(GetParam().interval), GetParam().text);
}

// Only the hours left after whole days are shown, so 26 hours read "2H" while exactly one day
// leaves zero and gives the dash. Half an hour has no full hour and gives the dash too.
INSTANTIATE_TEST_SUITE_P(Cases, BoosterDetailsTime,
                         testing::Values(DurationCase{"OneDay", 24h, "-"}, DurationCase{"OneDayAndTwoHours", 26h, "2H"},
                                         DurationCase{"FourHours", 4h, "4H"}, DurationCase{"HalfAnHour", 30min, "-"}),
                         [](const auto& info) { return info.param.name; });

std::vector<MetaData::ForgeBooster> Boosters(int count) {
  std::vector<MetaData::ForgeBooster> boosters;
  // Gold is 100 times the index and diamonds 10 times, so a label's text reveals both the entry
  // and the currency it came from: "200" is the gold of entry 2, "30" the diamonds of entry 3.
  for (int k = 0; k < count; ++k) boosters.emplace_back(3600 * (k + 1), 100 * k, 10 * k);
  return boosters;
}

// Types 0 and 1 have no price label, so a table that ends with them fills none.
TEST(BoosterPrices, ATableOfTwoEntriesWritesNoLabel) { EXPECT_TRUE(blacksmith::BoosterPriceTexts(Boosters(2)).empty()); }

TEST(BoosterPrices, TypeTwoShowsGoldAndEveryLaterTypeDiamonds) {
  using Texts = std::vector<std::pair<int, std::string>>;
  // A label's number is the booster type less two.
  EXPECT_EQ(blacksmith::BoosterPriceTexts(Boosters(4)), (Texts{{0, "200"}, {1, "30"}}));
  EXPECT_EQ(blacksmith::BoosterPriceTexts(Boosters(5)), (Texts{{0, "200"}, {1, "30"}, {2, "40"}}))
      << "a fifth entry writes a third label with its diamonds";
}

TEST(BoosterReveal, ThePlacesShowTheCardsInReverseOrder) {
  EXPECT_EQ(blacksmith::RevealOrder({11, 12, 13}), (std::vector<int>{13, 12, 11}));
  EXPECT_TRUE(blacksmith::RevealOrder({}).empty());
}

TEST(BoosterReveal, AtMostFiveCardsAreDealtTheFirstFiveGranted) {
  // The list is cut to five before it is reversed; the other way round, the places would show 7
  // down to 3.
  EXPECT_EQ(blacksmith::RevealOrder({1, 2, 3, 4, 5, 6, 7}), (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST(BoosterReveal, FewerThanFourCardsComeInTheSmallPack) {
  EXPECT_EQ(blacksmith::PackIndex(3), 0);
  EXPECT_EQ(blacksmith::PackIndex(4), 1);
  EXPECT_EQ(blacksmith::PackIndex(5), 1);
}

struct RowCase {
  std::string name;
  int copies;
  int level;
  // Empty when the level has no entry in the table, which is different from zero: zero is met by
  // any spare copies.
  std::optional<int> needed;
  bool hasEntry;
  bool shown, upgradable, max, diamonds;
  // Copies beyond the first four: 9 copies leave 5. At the top level it is 0 whatever the copies.
  int spare;
};

class UpgradeListRow : public testing::TestWithParam<RowCase> {};

TEST_P(UpgradeListRow, OffersWhatTheCopiesAndTheTablesAllow) {
  const auto& c = GetParam();
  std::optional<MetaData::CardUpgrade> entry;
  // The first number is the price in gold and the second the one in diamonds; they differ so that
  // the price check below can tell which was taken.
  if (c.hasEntry) entry = MetaData::CardUpgrade(70, 7, 10);
  const UpgradeRow row = blacksmith::UpgradeRowOf(c.copies, c.level, c.needed, entry);
  EXPECT_EQ(row.shown, c.shown);
  EXPECT_EQ(row.upgradable, c.upgradable);
  EXPECT_EQ(row.max, c.max);
  EXPECT_EQ(row.isDiamondCost, c.diamonds);
  EXPECT_EQ(row.spare, c.spare);
  if (c.hasEntry) EXPECT_EQ(row.price, c.diamonds ? 7 : 70);
}

// A row appears from the fifth copy on. It can be upgraded when the spare copies reach the number
// needed: 1 of 2 is too few, 2 of 2 is enough, and 1 suffices when 0 are needed. Level 29 is the
// maximum and blocks the upgrade despite 9 copies. A level without an entry still shows its row
// and its 5 spare copies but offers no upgrade.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeListRow,
    testing::Values(
        // name, copies, level, needed, entry, shown, upgradable, max, diamonds, spare
        RowCase{"FourCopiesHaveNoRow", 4, 0, 2, true, false, false, false, false, 0},
        RowCase{"FiveCopiesShowOneSpare", 5, 0, 2, true, true, false, false, false, 1},
        RowCase{"EnoughSpareCopies", 6, 0, 2, true, true, true, false, false, 2},
        RowCase{"NeededZeroWithSpares", 5, 3, 0, true, true, true, false, false, 1},
        RowCase{"LevelTwentyNineIsMax", 9, 29, 2, true, true, false, true, false, 0},
        RowCase{"LevelEightIsPaidInDiamonds", 9, 8, 2, true, true, true, false, true, 5},
        RowCase{"LevelTenIsPaidInGold", 9, 10, 2, true, true, true, false, false, 5},
        RowCase{"LevelEighteenIsPaidInDiamonds", 9, 18, 2, true, true, true, false, true, 5},
        RowCase{"ALevelWithoutAnEntryOffersNothing", 9, 5, std::nullopt, false, true, false, false, false, 5}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace collectiontest
