// A battle against the computer along the game's whole road, on virtual time with the embedded
// backend: a player past the first play walks from the main screen to the arena, taps fight, meets
// the computer after the arena's wait, plays cards and swaps to an outcome (the scripted player's
// hand), watches the video and closes the panel, and is back in the arena. The service records
// the result and pays the panel's gold, its video share and a victory's track entry once each.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/local_game_data.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/table/table_controller.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/startup/road_fixture.h"
#include "tests/support/frail_opponents.h"
#include "tests/support/player_document.h"

namespace matchroad {
namespace {

using backend::Json;
using Game::Backend::LocalGameData;

constexpr int kRank = 4;

// What the service holds of one account.
struct Account {
  Json balance, ranking, general;
  int results = 0;       // battle results recorded
  int unpaidGrants = 0;  // ledger rows still owed
  std::string lastResult;
};

struct OutcomeCase {
  std::string name;
  std::uint32_t seed;
  bool frailOpponent;  // the computer's heroes fall at the first blow (testsupport::FrailOpponentContent)
  std::string result;  // as the service records it
  std::string panel;   // the panel the scripted player saw
  friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class ComputerBattleRoad : public startup_test::RoadTest, public ::testing::WithParamInterface<OutcomeCase> {
 protected:
  std::string FrailOpponentContent() {
    return testsupport::FrailOpponentContent(std::filesystem::path(dir_.path()) / "frail-opponents");
  }

  Account Stored(const std::string& userId) {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, userId);
    EXPECT_TRUE(st.Step()) << "no account " << userId;
    const std::int64_t id = st.Int(0);
    server::PlayerStore store(db, id);
    Account a;
    a.balance = *store.Section("balance");
    a.ranking = *store.Section("ranking");
    a.general = *store.Section("general");
    auto results = db.Prepare("SELECT result FROM battle_results WHERE account_id = ? ORDER BY id");
    results.Bind(1, id);
    while (results.Step()) {
      ++a.results;
      a.lastResult = results.Text(0);
    }
    auto owed = db.Prepare("SELECT COUNT(*) FROM owed_grants WHERE account_id = ? AND paid_at IS NULL");
    owed.Bind(1, id);
    EXPECT_TRUE(owed.Step());
    a.unpaidGrants = static_cast<int>(owed.Int(0));
    return a;
  }

  // A new player's first start, then the document past the first play at rank `kRank`, then the
  // start that plays: the scripted player walks on from the main screen.
  void StartAtRankWithTheScriptedPlayer(std::uint32_t seed, const std::string& content) {
    auto withContent = [content](zunt::Options& o) { o.contentFolder = content; };
    Start(nullptr, withContent);
    ASSERT_TRUE(ReachMainScreen());
    userId_ = LocalGameData::GeneralData().UserID();
    setup_.reset();
    trace_.reset();
    FinishTutorialInDocument(userId_);
    testsupport::PlaceAtRankInDocument(DatabasePath(), userId_, kRank, content.empty() ? engine::ContentFolder() : content);
    before_ = Stored(userId_);
    Relaunch();
    Start(nullptr, [&](zunt::Options& o) {
      withContent(o);
      o.autoplaySeed = seed;
      o.autoplayBattles = 1;
    });
  }

  std::string userId_;
  Account before_;
};

TEST_P(ComputerBattleRoad, FromTheFightTapToThePanelAndBackToTheArenaRecordedAndPaidOnce) {
  const OutcomeCase& c = GetParam();
  StartAtRankWithTheScriptedPlayer(c.seed, c.frailOpponent ? FrailOpponentContent() : "");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ReachMainScreen());
  ASSERT_EQ(LocalGameData::RankingData().Ranking(), kRank);

  // The scripted player quits once the arena is ready for the next battle. Four minutes of game
  // time hold the arena's wait, the pre-match, the whole match clock and the panel.
  ASSERT_TRUE(world().StepUntil([&] { return world().quitRequested(); }, 4 * 60 * 30, 1.0 / 30))
      << "the scripted player never came back to the arena";
  EXPECT_EQ(startup_test::ActiveScene(), "Gameplay");
  ASSERT_NE(SimpleMatchMaker::Find(), nullptr);
  EXPECT_TRUE(SimpleMatchMaker::Find()->fightButton->isEnabled()) << "the arena is ready again";
  EXPECT_TRUE(trace_->Has(engine::LogLevel::Info, "AutoPlayer: battle 1 ended: " + c.panel));
  EXPECT_TRUE(trace_->Has(engine::LogLevel::Info, "TableController: the match ended in " + c.result));
  // The durable requests (result, credits, reward) all answered.
  ASSERT_TRUE(world().StepUntil([] { return backend::Client::Current().pendingDurableCount() == 0; }, 60 * 30, 1.0 / 30));

  const Account after = Stored(userId_);
  EXPECT_EQ(after.results, before_.results + 1);
  EXPECT_EQ(after.lastResult, c.result);
  const int stars = before_.ranking["totalStars"].get<int>();
  const int battles = before_.ranking["playerBattles"].get<int>();
  const int won = before_.ranking["matchesWon"].get<int>();
  const int lost = before_.ranking["matchesLost"].get<int>();
  const bool victory = c.result == "victory";
  const bool defeat = c.result == "defeat";
  EXPECT_EQ(after.ranking["totalStars"], stars + (victory ? 1 : defeat ? -1 : 0));
  EXPECT_EQ(after.ranking["playerBattles"], battles + 1);
  EXPECT_EQ(after.ranking["matchesWon"], won + (victory ? 1 : 0));
  EXPECT_EQ(after.ranking["matchesLost"], lost + (defeat ? 1 : 0));

  // The panel's gold, as much again for the video, and a victory's first track entry; nothing
  // more, and nothing still owed.
  const int panelGold = victory ? 20 : 10;  // a new player's level bonus is 0
  const Json& entry = before_.general["rewards"][0];
  const int trackGold = victory ? entry["gold"].get<int>() : 0;
  const int trackDiamonds = victory ? entry["diamond"].get<int>() : 0;
  EXPECT_EQ(after.balance["gold"], before_.balance["gold"].get<int>() + 2 * panelGold + trackGold);
  EXPECT_EQ(after.balance["diamond"], before_.balance["diamond"].get<int>() + trackDiamonds);
  EXPECT_EQ(after.general["rewardsWin"], before_.general["rewardsWin"].get<int>() + (victory ? 1 : 0));
  EXPECT_EQ(after.unpaidGrants, 0);
  // The client shows what the service holds.
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), after.balance["gold"].get<int>());
  EXPECT_EQ(LocalGameData::RankingData().MatchesWon(), after.ranking["matchesWon"].get<int>());

  for (const auto& e : trace_->Entries()) {
    EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    EXPECT_NE(e.level, engine::LogLevel::Exception) << e.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ComputerBattleRoad,
                         ::testing::Values(OutcomeCase{"VictoryOverAFrailOpponent", 1, true, "victory", "Victory"},
                                           OutcomeCase{"Defeat", 3, false, "defeat", "Defeat"},
                                           // Both sides stand as many at the clock's end.
                                           OutcomeCase{"DrawAtTheTimeout", 4, false, "draw", "Defeat"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace matchroad
