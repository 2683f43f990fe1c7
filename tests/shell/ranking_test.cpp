// The rank badge of the main screen: the badge, label and star row by rank, the rank reports to
// the games service, the one request for a rating and the season's days on the UTC calendar.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "foundation/local_save/local_save_data.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "platform/savefile/date_time.h"
#include "platform/services/games_service.h"
#include "shell/ranking/ranking_handler.h"
#include "shell/ranking/ranking_layout.h"
#include "shell/ranking/ranking_stars.h"
#include "tests/shell/quests_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

using savefile::DateTime;
using savefile::DateTimeKind;
using services::GamesService;

// Each test puts a star total or a clock reading in place, builds the badge with ShowBadge and
// then reads the handler, its star rows, the games service or the modals. StarsFor turns a rank
// into the star total that reaches it, so the cases can be written in ranks. Tests that look at
// reports call SignIn before the badge is shown. The saved data, the clock and the service are
// reached through static accessors, so the order of set-up and ShowBadge matters. SeasonDays calls
// a static function and needs no screen.
class RankBadge : public QuestsTest {
 protected:
  void SetUp() override {
    QuestsTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be looked
    // up here before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(GameServiceIds::Get().Load(std::string(ZUNT_SOURCE_DIR) + "/content/games_service.json"));
  }
  // Signed in to the games service, as the main screen's first visit leaves the player.
  void SignIn() {
    com::qor::standards::GamePlatform::Instance();
    // The steps give the sign-in frames to finish in before it is checked.
    Step(2);
    ASSERT_TRUE(com::qor::standards::GamePlatform::isSignedIn());
  }
  // The stars of rank `rank` with `held` of them inside it.
  static int StarsFor(int rank, int held) {
    // Adds what ranks 1 to rank - 1 require, with rank r at index r - 1. For rank 3 with 1 held
    // that is requiredStars()[0] + requiredStars()[1] + 1; for rank 1 the loop does not run and
    // `held` is the total. RankingData can be used ahead of its alias below because member bodies
    // see the complete class.
    int stars = held;
    for (int r = 1; r < rank; ++r) stars += RankingData::requiredStars()[static_cast<std::size_t>(r - 1)];
    return stars;
  }
  static void SetGeneralFirstPlay(bool firstPlay) {
    const auto doc = backend::Document::Parse(std::string(R"({"general":{"firstPlay":)") +
                                              (firstPlay ? "true" : "false") +
                                              R"(,"rewardsWin":0,"rewardsLastRefresh":"2027-01-01T00:00:00Z","rewards":[]}})");
    // A text that does not parse makes `doc` false, and the && then keeps it from being
    // dereferenced.
    ASSERT_TRUE(doc && LocalGameData::GeneralData().FromBackendData("general", *doc));
  }
  // The badge on a screen of its own, started.
  RankingHandler& ShowBadge() {
    OpenMetaScreen(SceneLoader::sceneBlacksmith);
    engine::GameObject& badge = shell::BuildRankingBadge(*Exposed("Root"), {});
    // The handler starts within these steps, so the ranking, the language and the clock must be
    // set before this method is called.
    Step(2);
    return *badge.GetComponent<RankingHandler>();
  }
  static bool RatePopupShown() {
    // Without a Modals instance no popup can be open, so the answer is false rather than a null
    // access.
    engine::GameObject* rate = Modals::Instance() ? Modals::Instance()->_rateObj.Get() : nullptr;
    return rate && rate->activeInHierarchy();
  }
  using RankingData = Game::Backend::DataModels::RankingData;
};

// In these cases badge is rank / 5 and row is rank / 10 in whole numbers: rank 49 has badge 9 and
// row 4. Rank 50 has badge 10 but no row.
struct RankCase {
  const char* name;
  int rank, held;
  int badge;
  const char* label;
  int row;        // -1: no star row
  int fullStars;  // of the row's stars
  int rowLength;
};
// GoogleTest finds PrintTo by the argument's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }

// RankBadge is a test fixture already, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second ::testing::Test base.
class RankBadges : public RankBadge, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankBadges, ShowTheBadgeTheLabelAndTheStarRowOfTheRank) {
  const RankCase& c = GetParam();
  SetRanking(StarsFor(c.rank, c.held), 0, 0);
  RankingHandler& handler = ShowBadge();
  EXPECT_EQ(handler.rank, c.rank);
  // Goes through all badges, so one left on beside the expected badge fails too.
  for (int b = 0; b < RankingHandler::kBadges; ++b)
    EXPECT_EQ(handler.ranks[static_cast<std::size_t>(b)]->activeSelf(), b == c.badge) << "badge " << b;
  EXPECT_EQ(Label(handler.rankLabel), c.label);
  auto* stars = handler.GetComponent<RankingStars>();
  ASSERT_NE(stars, nullptr);
  // With row -1 no index matches, and every row must be off.
  for (int t = 0; t < RankingStars::kTiers; ++t)
    EXPECT_EQ(stars->starsGroup[static_cast<std::size_t>(t)]->activeSelf(), t == c.row) << "row " << t;
  // From here on the row is used as an index, and -1 cast to size_t would lie far outside the
  // array.
  if (c.row < 0) return;
  engine::Transform& row = stars->starsGroup[static_cast<std::size_t>(c.row)]->transform();
  ASSERT_EQ(row.childCount(), c.rowLength) << "a row has the stars its ranks hold";
  int full = 0;
  for (int j = 0; j < row.childCount(); ++j)
    full += row.GetChild(j).gameObject().GetComponent<ui::Sprite>()->spriteName == "star_full" ? 1 : 0;
  EXPECT_EQ(full, c.fullStars);
}

// The pairs 4 and 5, 9 and 10, and 49 and 50 stand on either side of a change: the badge changes
// at each, the star row only at 10 and 50.
INSTANTIATE_TEST_SUITE_P(RankingHandler, RankBadges,
                         ::testing::Values(RankCase{"rank 1 without stars", 1, 0, 0, "1", 0, 0, 3},
                                           RankCase{"rank 4", 4, 2, 0, "4", 0, 2, 3},
                                           RankCase{"rank 5", 5, 3, 1, "5", 0, 3, 3},
                                           RankCase{"rank 9", 9, 1, 1, "9", 0, 1, 3},
                                           RankCase{"rank 10", 10, 1, 2, "10", 1, 1, 4},
                                           RankCase{"rank 49", 49, 7, 9, "49", 4, 7, 7},
                                           RankCase{"rank 50", 50, 1, 10, "KING", -1, 0, 0}),
                         testsupport::PrintedName{});

// The language is set before the badge is built. Upper-casing that knows only ASCII would leave
// Cyrillic letters as they are.
TEST_F(RankBadge, TheTopRanksLabelIsTheKingsNameUpperCasedInTheLanguageShown) {
  ASSERT_TRUE(ui::Localization::SetLanguage("Russian"));
  SetRanking(StarsFor(50, 3), 0, 0);
  EXPECT_EQ(Label(ShowBadge().rankLabel), "КОРОЛЬ");
}

TEST_F(RankBadge, EveryStarRowHoldsTheStarsOfItsTier) {
  SetRanking(0, 0, 0);
  auto* stars = ShowBadge().GetComponent<RankingStars>();
  for (int t = 0; t < RankingStars::kTiers; ++t) {
    // Tier 0 begins at rank 1, since 10 * 0 would lead to index -1. Tier 1 begins at rank 10,
    // index 9, and tier 4 at rank 40, index 39.
    const int firstRank = t == 0 ? 1 : 10 * t;
    EXPECT_EQ(stars->starsGroup[static_cast<std::size_t>(t)]->transform().childCount(),
              RankingData::requiredStars()[static_cast<std::size_t>(firstRank - 1)])
        << "tier " << t;
  }
}

struct ReportCase {
  const char* name;
  int rank;
  const char* unlocked;  // the one id field reported, or empty
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class RankReports : public RankBadge, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(RankReports, UnlockTheHighestTierReachedAndSubmitTheRank) {
  const ReportCase& c = GetParam();
  SignIn();
  SetGeneralFirstPlay(false);
  SetRanking(StarsFor(c.rank, 1), 0, 0);
  ShowBadge();
  const GameServiceIds& ids = GameServiceIds::Get();
  const std::pair<std::string, std::string> tiers[] = {
      {"rank10", ids.achievementRank10}, {"rank20", ids.achievementRank20}, {"rank30", ids.achievementRank30},
      {"rank40", ids.achievementRank40}, {"rank50", ids.achievementRank50}};
  // Checks all five ids, so lower tiers must stay without progress: rank 39 reports rank30 but
  // neither rank10 nor rank20. An empty `unlocked` equals no name, which demands that none is
  // reported.
  for (const auto& [name, id] : tiers)
    EXPECT_EQ(GamesService::AchievementProgress(id).has_value(), name == c.unlocked) << name;
  // The rank is submitted even where no achievement is due, as at rank 9.
  EXPECT_EQ(GamesService::BestScore(ids.leaderboardRank), c.rank);
}

INSTANTIATE_TEST_SUITE_P(RankingHandler, RankReports,
                         ::testing::Values(ReportCase{"rank 9", 9, ""}, ReportCase{"rank 10", 10, "rank10"},
                                           ReportCase{"rank 39", 39, "rank30"}, ReportCase{"rank 50", 50, "rank50"}),
                         testsupport::PrintedName{});

TEST_F(RankBadge, APlayerInTheTutorialIsNotReportedButSeesTheBadgeAndTheRatePopup) {
  SignIn();
  SetGeneralFirstPlay(true);
  // Rank 12 is past the first achievement, so only the tutorial can hold the reports back. Its
  // badge is 12 / 5 = 2.
  SetRanking(StarsFor(12, 1), 0, 0);
  RankingHandler& handler = ShowBadge();
  EXPECT_FALSE(GamesService::AchievementProgress(GameServiceIds::Get().achievementRank10));
  EXPECT_FALSE(GamesService::BestScore(GameServiceIds::Get().leaderboardRank));
  EXPECT_TRUE(handler.ranks[2]->activeSelf());
  EXPECT_TRUE(RatePopupShown());
}

TEST_F(RankBadge, TheRatePopupOpensOnceAtRankThreeAndNeverAgain) {
  SetRanking(StarsFor(2, 3), 0, 0);
  RankingHandler& handler = ShowBadge();
  EXPECT_FALSE(RatePopupShown()) << "rank 2 is not asked";
  EXPECT_FALSE(LocalSaveData::LocalData().HasShownRate());

  SetRanking(StarsFor(3, 1), 0, 0);
  // The same handler draws the new rank, without a new screen.
  handler.SetRank();
  EXPECT_TRUE(RatePopupShown());
  EXPECT_TRUE(LocalSaveData::LocalData().HasShownRate()) << "saved as it opens";
  // Closed here so that the next check sees whether the popup opens again, not whether it is still
  // open.
  Modals::ClosePopup(Modals::Instance()->_rateObj.Get());

  SetRanking(StarsFor(7, 1), 0, 0);
  handler.SetRank();
  EXPECT_FALSE(RatePopupShown()) << "a later rank change does not ask again";
  // A new handler is built here, so the memory of having asked must outlive the old one; it is in
  // the local save.
  ShowBadge();
  EXPECT_FALSE(RatePopupShown()) << "nor does the next screen";
}

// ---- the season ---------------------------------------------------------------------------------

struct SeasonCase {
  const char* name;
  int year, month, day, hour, minute;
  int daysLeft;
};
void PrintTo(const SeasonCase& c, std::ostream* os) { *os << c.name; }

class SeasonDays : public ::testing::TestWithParam<SeasonCase> {};

// Today counts as a day left: days in the month - day + 1, so 15 March gives 31 - 15 + 1 = 17. The
// hour plays no part, and the last day gives 1 even at 23:59.
TEST_P(SeasonDays, CountTheDaysLeftInTheMonthOnTheUtcCalendar) {
  const SeasonCase& c = GetParam();
  EXPECT_EQ(RankingHandler::SeasonDaysLeft(DateTime(c.year, c.month, c.day, c.hour, c.minute, 0, DateTimeKind::Utc)),
            c.daysLeft);
}

INSTANTIATE_TEST_SUITE_P(RankingHandler, SeasonDays,
                         ::testing::Values(SeasonCase{"31 January", 2027, 1, 31, 12, 0, 1},
                                           SeasonCase{"31 January at 23 59", 2027, 1, 31, 23, 59, 1},
                                           SeasonCase{"1 February", 2027, 2, 1, 0, 0, 28},
                                           SeasonCase{"1 February of a leap year", 2028, 2, 1, 0, 0, 29},
                                           SeasonCase{"15 March", 2027, 3, 15, 8, 0, 17}),
                         testsupport::PrintedName{});

TEST_F(RankBadge, TheCountdownTurnsToTheNewMonthWithinAMinuteOfMidnightUtc) {
  // Ten hours ahead of UTC, the device's own calendar is in February already.
  savefile::WallClock::SetUtcOffset(std::chrono::hours(10));
  // With the offset the device reads 1 February 09:59:30, so a count on its local calendar would
  // show 28 instead of 1.
  savefile::WallClock::Freeze(DateTime(2027, 1, 31, 23, 59, 30, DateTimeKind::Utc));
  SetRanking(0, 0, 0);
  RankingHandler& handler = ShowBadge();
  EXPECT_EQ(Label(handler.seasonResetLabel), "Season ends in:\n1 days");
  // The frozen clock moves only by this call, to 00:00:30 on 1 February UTC. The steps after it, a
  // minute at 60 frames a second and two more, let the label be written again.
  savefile::WallClock::Advance(std::chrono::seconds(60));
  Step(60 * 60 + 2);
  EXPECT_EQ(Label(handler.seasonResetLabel), "Season ends in:\n28 days");
}

}  // namespace
}  // namespace shelltest
