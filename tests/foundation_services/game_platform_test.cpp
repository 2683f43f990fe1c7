/*
 * Tests sign-in and the achievement, score and screen calls to the games service, and the loading
 * of the ids they use. The fixture loads the shipped ids; a test then either lets the platform
 * instance sign in during its first steps or turns autoInit off before stepping. Results are read
 * from the progress and scores the service holds, from captured log lines and from a hook that
 * stands in for the screens. A second, parameterised fixture loads id files that cannot be used
 * and checks that the ids loaded before remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/services/games/facebook_manager.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "foundation/services/games/qor_urls.h"
#include "platform/services/games_service.h"
#include "platform/services/settings.h"
#include "tests/support/temp_folder.h"
#include "tests/support/world_fixture.h"

namespace foundationservicestest {
namespace {

using com::qor::standards::GamePlatform;
using services::GamesService;
using services::Settings;

class GamePlatformTest : public testsupport::WorldTest {
 protected:
  // The game's ids, from the content the game ships, registered as the composition root does.
  GamePlatformTest() { EXPECT_TRUE(engine::Service<GameServiceIds>::Emplace().Load(ContentIds())); }
  // Shared path of the shipped ids, so these tests also fail when that file lacks an id the loader
  // requires.
  static std::string ContentIds() { return engine::ContentFolder() + "/games_service.json"; }
  // The main screen's first visit: the instance is made and signs in by itself.
  bool SignIn() {
    auto* platform = GamePlatform::Instance();
    bool result = false;
    // Subscribed before the first step, because the result is raised while the frames run. If it
    // is not raised within two frames, the answer is false.
    platform->GamePlatformInitialized += [&](bool ok) { result = ok; };
    Step(2);
    return result;
  }
  GamePlatform& Quiet() {
    auto& p = *GamePlatform::Instance();
    // Has to be set before the instance sees its first frame, as that is when it would sign in on
    // its own.
    p.autoInit = false;
    return p;
  }
  const GameServiceIds& ids() { return GameServiceIds::Get(); }
};

TEST_F(GamePlatformTest, ReportsAndScreensAreSkippedSilentlyWhileSignedOut) {
  Quiet();
  Step();
  std::vector<services::GamesScreen> screens;
  GamesService::SetScreenOpener([&](services::GamesScreen s, const std::string&) { screens.push_back(s); });
  engine::LogCapture log;
  // Taken before the reports, so the comparison below covers just the six calls of this test.
  const int calls = GamesService::callCount();

  GamePlatform::UnlockAchievement(ids().achievementFirstVictory);
  GamePlatform::AddAchievementProgress(ids().achievementRank10, 40, 3);
  GamePlatform::SubmitScore(ids().leaderboardVictories, 3);
  GamePlatform::ShowAchievements();
  GamePlatform::ShowLeaderboards();
  GamePlatform::ShowLeaderboard(ids().leaderboardRank);
  // Gives any delayed call or log line time to appear before the checks that there is none.
  Step(2);

  EXPECT_FALSE(GamePlatform::isSignedIn());
  EXPECT_EQ(GamesService::callCount(), calls) << "no call to the service";
  EXPECT_TRUE(log.Entries().empty()) << "and no log line";
  EXPECT_TRUE(screens.empty());
  EXPECT_FALSE(GamesService::AchievementProgress(ids().achievementFirstVictory));
}

TEST_F(GamePlatformTest, SignInRaisesItsResultAfterTheLogLine) {
  for (bool succeeds : {false, true}) {
    SCOPED_TRACE(succeeds ? "success" : "failure");
    Relaunch();
    Settings().games.signInSucceeds = succeeds;
    engine::LogCapture log;
    std::vector<bool> raised;
    // Set inside the handler from what the log holds at that moment. Checking the log after the
    // step could not tell which of the two came first.
    bool loggedFirst = false;
    GamePlatform::Instance()->GamePlatformInitialized += [&](bool ok) {
      raised.push_back(ok);
      loggedFirst = log.Contains(engine::LogLevel::Info, "games service");
    };
    Step(2);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "GamePlatform: signing in automatically"));
    // Comparing the whole list shows that the event was raised once, and with the right result.
    EXPECT_EQ(raised, std::vector<bool>{succeeds});
    EXPECT_TRUE(loggedFirst);
    EXPECT_EQ(GamePlatform::isSignedIn(), succeeds);
  }
}

TEST_F(GamePlatformTest, ReportsReachTheServiceOnceSignedIn) {
  ASSERT_TRUE(SignIn());
  engine::LogCapture log;
  // Two to the power of 40, plus 3. Cut down to 32 bits this would become 3, so the exact
  // comparison below catches a narrowing on the way.
  const std::int64_t score = (std::int64_t{1} << 40) + 3;
  // Progress of 40 with 3 steps: the service must hold 40, so only the percentage is passed on.
  GamePlatform::AddAchievementProgress(ids().achievementRank20, 40, 3);
  GamePlatform::UnlockAchievement(ids().achievementLegendaryCard);
  GamePlatform::SubmitScore(ids().leaderboardCards, score);
  // Ids that the service does not know are still sent while signed in; the refusal comes back as a
  // warning in the log.
  GamePlatform::UnlockAchievement("unknown");
  GamePlatform::SubmitScore("unknown", 1);
  Step();

  EXPECT_EQ(GamesService::AchievementProgress(ids().achievementRank20), 40.0) << "the steps are not used";
  // Unlocking is reported as full progress, 100.
  EXPECT_EQ(GamesService::AchievementProgress(ids().achievementLegendaryCard), 100.0);
  EXPECT_EQ(GamesService::BestScore(ids().leaderboardCards), score) << "the whole 64-bit score";
  // Logged for the progress report of 40 as well: the wording is the same for partial progress and
  // for an unlock.
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Achievement achievement_rank_20 unlocked with success."));
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Score at leaderboard leaderboard_cards submitted with success."));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Achievement unknown failed to unlock."));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Failed to report score at leaderboard unknown."));
}

TEST_F(GamePlatformTest, ScreensOpenThroughTheHookOnceSignedIn) {
  ASSERT_TRUE(SignIn());
  std::vector<std::pair<services::GamesScreen, std::string>> opened;
  GamesService::SetScreenOpener([&](services::GamesScreen s, const std::string& id) { opened.emplace_back(s, id); });
  GamePlatform::ShowAchievements();
  GamePlatform::ShowLeaderboards();
  GamePlatform::ShowLeaderboard(ids().leaderboardRank);
  // Stops the test if a screen is missing, since the entries are read by position below.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].first, services::GamesScreen::Achievements);
  EXPECT_EQ(opened[1].first, services::GamesScreen::Leaderboards);
  // Only the single leaderboard needs its id passed along, so the id is compared for this entry
  // alone.
  EXPECT_EQ(opened[2], std::make_pair(services::GamesScreen::Leaderboard, ids().leaderboardRank));
}

TEST_F(GamePlatformTest, TheLinksAreSettingsAndTheSocialManagerIsASingleInstance) {
  // Changed while running, so the getter has to read the setting at each call and not a stored
  // copy.
  Settings().links.twitterUrl = "https://example.org/changed";
  EXPECT_EQ(com::qor::standards::QoR_URLs::Twitter(), "https://example.org/changed");
  EXPECT_EQ(com::qor::standards::QoR_URLs::MoreGamesURL(), Settings().links.moreGamesUrl);
  auto* first = com::qor::standards::FacebookManager::Instance();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(com::qor::standards::FacebookManager::Instance(), first);
}

// One id file that cannot be used, with the part of the error message that explains why. The name
// also becomes part of the test's name.
struct IdsFileCase {
  const char* name;
  const char* text;  // none: no file at all
  const char* reason;
};
// Found by the test framework by its name and signature; failures then show the case name instead
// of the raw bytes of the struct.
void PrintTo(const IdsFileCase& c, std::ostream* os) { *os << c.name; }
class GameServiceIdsFile : public testsupport::WorldTest, public ::testing::WithParamInterface<IdsFileCase> {};

TEST_P(GameServiceIdsFile, ThatCannotBeUsedIsLoggedAndChangesNothing) {
  const auto& c = GetParam();
  auto& ids = engine::Service<GameServiceIds>::Emplace();
  // A good load first, so there are known ids that a bad load could damage.
  ASSERT_TRUE(ids.Load(engine::ContentFolder() + "/games_service.json"));
  const auto before = Settings().games.achievementIds;
  const std::string path = dir_.File("ids.json");
  // With no text the file is never written, and the load below meets a path that does not exist.
  if (c.text) testing_support::WriteBytes(path, c.text);
  engine::LogCapture log;
  EXPECT_FALSE(ids.Load(path));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason)) << c.reason;
  EXPECT_EQ(Settings().games.achievementIds, before);
  // The object's own ids have to survive too, not just the registered ones. In the NoLeaderboards
  // case the achievements are complete and firstVictory is a, so ids copied over before the whole
  // file was checked would show up here.
  EXPECT_EQ(ids.achievementFirstVictory, "achievement_first_victory");
}

// Each case fails at a different stage: reading the file, its outermost value, a missing record
// and a single id. The function at the end names the tests after the cases, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, GameServiceIdsFile,
    ::testing::Values(IdsFileCase{"Missing", nullptr, "it cannot be read"},
                      IdsFileCase{"NotAnObject", "[1, 2]", "it is not a JSON object"},
                      IdsFileCase{"NoLeaderboards", R"({"achievements": {"firstVictory": "a", "tenVictories": "b",
                          "fiftyVictories": "c", "rank10": "d", "rank20": "e", "rank30": "f", "rank40": "g",
                          "rank50": "h", "gold1000": "i", "gold3000": "j", "gold5000": "k", "allWinRewards": "l",
                          "legendaryHero": "m", "legendaryCard": "n"}})", "it has no \"leaderboards\" record"},
                      IdsFileCase{"AnEmptyId", R"({"achievements": {"firstVictory": ""}, "leaderboards": {}})",
                                  "\"achievements\" has no id for \"firstVictory\""}),
    [](const ::testing::TestParamInfo<IdsFileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foundationservicestest
