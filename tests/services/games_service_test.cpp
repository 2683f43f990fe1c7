#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/games_service.h"
#include "platform/services/settings.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using namespace services;

// Ids as a console could list them.
struct ConsoleIds {
  std::string achievementFirstVictory = "first_victory", achievementRank10 = "rank_10", achievementGold1000 = "gold_1000";
  std::string leaderboardVictories = "victories", leaderboardRank = "rank", leaderboardCards = "cards";
};

class GamesServiceTest : public testsupport::WorldTest {
 protected:
  GamesServiceTest() {
    Settings().games.achievementIds = {ids_.achievementFirstVictory, ids_.achievementRank10, ids_.achievementGold1000};
    Settings().games.leaderboardIds = {ids_.leaderboardVictories, ids_.leaderboardRank, ids_.leaderboardCards};
  }
  bool SignIn() {
    GamesService::Activate();
    bool result = false;
    GamesService::Authenticate([&](bool ok) { result = ok; });
    Step();
    return result;
  }
  // Reports and returns the service's answer.
  bool Progress(const std::string& id, double value) {
    bool answer = false;
    GamesService::ReportProgress(id, value, [&](bool ok) { answer = ok; });
    Step();
    return answer;
  }
  bool Score(const std::string& id, std::int64_t value) {
    bool answer = false;
    GamesService::ReportScore(value, id, [&](bool ok) { answer = ok; });
    Step();
    return answer;
  }
  const ConsoleIds& ids() const { return ids_; }
  ConsoleIds ids_;
};

TEST_F(GamesServiceTest, SignInAnswersOnALaterFrame) {
  GamesService::Activate();
  bool answered = false, result = false;
  GamesService::Authenticate([&](bool ok) { answered = true, result = ok; });
  EXPECT_FALSE(answered);
  Step();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(result);
  EXPECT_TRUE(GamesService::IsAuthenticated());
}

TEST_F(GamesServiceTest, ReportsFailWhileSignedOutOrForUnknownIds) {
  Settings().games.signInSucceeds = false;
  EXPECT_FALSE(SignIn());
  EXPECT_FALSE(GamesService::IsAuthenticated());
  EXPECT_FALSE(Progress(ids().achievementFirstVictory, 100));
  EXPECT_FALSE(Score(ids().leaderboardVictories, 3));

  Settings().games.signInSucceeds = true;
  ASSERT_TRUE(SignIn());
  EXPECT_FALSE(Progress("not-listed", 100));
  EXPECT_FALSE(Score("not-listed", 3));
  EXPECT_FALSE(GamesService::BestScore("not-listed"));
}

TEST_F(GamesServiceTest, TheRecordKeepsTheBestOfEachAndSurvivesARelaunch) {
  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(Progress(ids().achievementRank10, 40));
  EXPECT_TRUE(Progress(ids().achievementRank10, 20));
  EXPECT_TRUE(Progress(ids().achievementGold1000, 250));  // kept at 100
  const std::int64_t big = (std::int64_t{1} << 40) + 7;
  EXPECT_TRUE(Score(ids().leaderboardCards, big));
  EXPECT_TRUE(Score(ids().leaderboardCards, 5));

  Relaunch();
  EXPECT_EQ(GamesService::AchievementProgress(ids().achievementRank10), 40.0);
  EXPECT_EQ(GamesService::AchievementProgress(ids().achievementGold1000), 100.0);
  EXPECT_EQ(GamesService::BestScore(ids().leaderboardCards), big);
  EXPECT_FALSE(GamesService::IsAuthenticated()) << "a new run signs in anew";
}

TEST_F(GamesServiceTest, AnUnreadableRecordIsLoggedAndSetAsideNotOverwritten) {
  const std::string path = GamesService::recordFilePath();
  { std::ofstream(path) << "{\"achievements\": [1, 2"; }
  {
    engine::LogCapture log;  // it belongs to this run's world
    ASSERT_TRUE(SignIn());
    EXPECT_TRUE(Score(ids().leaderboardRank, 12));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is unreadable"));
  }
  std::ifstream kept(path + ".unreadable");
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "{\"achievements\": [1, 2");

  Relaunch();
  EXPECT_EQ(GamesService::BestScore(ids().leaderboardRank), 12);
}

TEST_F(GamesServiceTest, AnUnreadableRecordThatCannotBeSetAsideIsNotWrittenOver) {
  const std::string path = GamesService::recordFilePath();
  { std::ofstream(path) << "{\"leaderboards\": {"; }
  // A non-empty folder under the set-aside name: the rename cannot take it.
  std::filesystem::create_directories(path + ".unreadable/older");
  engine::LogCapture log;
  ASSERT_TRUE(SignIn());
  EXPECT_FALSE(Score(ids().leaderboardRank, 12));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be set aside"));
  std::ifstream kept(path);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "{\"leaderboards\": {");
}

TEST_F(GamesServiceTest, ScreensOpenThroughTheHook) {
  std::vector<std::pair<GamesScreen, std::string>> opened;
  GamesService::SetScreenOpener([&](GamesScreen s, const std::string& id) { opened.emplace_back(s, id); });
  GamesService::ShowAchievementsUI();
  GamesService::ShowLeaderboardUI();
  GamesService::ShowLeaderboardUI("board");
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].first, GamesScreen::Achievements);
  EXPECT_EQ(opened[1].first, GamesScreen::Leaderboards);
  EXPECT_EQ(opened[2], std::make_pair(GamesScreen::Leaderboard, std::string("board")));
}

}  // namespace
}  // namespace servicestest
