/*
 * Drives the ranked search and the realtime connection through simulated clients, and checks the
 * rooms they reach and the attempts they log. A search test fills a peer's models, connects it,
 * attaches the search component and steps once so that it starts, and only then joins the lobby
 * and asks for a match. Code that touches one client's models, network or objects goes through
 * that peer's call operator. The later tests use the connection component instead, which finds the
 * lobby by itself and may create a one-seat room there.
 */
#include <gtest/gtest.h>

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "match/connection/ranked_match_making.h"
#include "match/connection/realtime_connection.h"
#include "platform/realtime/network.h"
#include "tests/data/player_documents.h"
#include "tests/realtime/realtime_fixture.h"
#include "tests/support/param_names.h"

namespace matchtest {
namespace {

using Game::Backend::LocalGameData;
using datatest::Doc;
using realtimetest::Peer;

// One client (or more) with its models filled as a player of the given stars would have them.
class ConnectionTest : public realtimetest::RealtimeTest {
 protected:
  // The asserts sit in a lambda that returns nothing because gtest's fatal asserts need a void
  // function, while this one returns the peer. A failed assert therefore leaves the lambda, not
  // the test.
  Peer& AddPlayer(const std::string& name, int totalStars, std::vector<std::pair<int, int>> windows) {
    Peer& p = AddPeer(name);
    p([&] {
      const auto script = datatest::NewPlayerScriptData();
      const auto data = script.GetDocument("data").value();
      ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData("general", data));
      ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", data));
      ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", data));
      // The other models come from the new player's data; ranking is built here so that
      // `totalStars` alone sets the rank a test wants.
      backend::Document ranking;
      ranking.Set("ranking", backend::Json{{"totalStars", totalStars}, {"lastWin", false}, {"matchesWon", 0},
                                           {"matchesLost", 0}, {"playerBattles", 0}, {"favoriteCardId", -1},
                                           {"maxRankAmount", 0}});
      ASSERT_TRUE(LocalGameData::RankingData().FromBackendData("ranking", ranking));
      auto meta = datatest::GeneralMetadata();
      // Made an array from the start, so that no windows gives an empty list and not null. {{-2,
      // 2}, {-5, 5}} becomes [{"min": -2, "max": 2}, {"min": -5, "max": 5}], in the order the
      // search tries them.
      auto list = backend::Json::array();
      for (auto [lo, hi] : windows) list.push_back({{"min", lo}, {"max", hi}});
      meta.json()["rankRange"] = list;
      LocalGameData::MetaData().FromGeneralMetadata(meta, [] {});
      // The room names carry this guild, hence the "Ranked_Guild" and "Tutorial_Guild" prefixes
      // expected below.
      LocalGameData::PersonalData().GuildName = "Guild";
    });
    return p;
  }

  // The component is only created here; step the world before calling `FindMatch`, or its windows
  // are not read yet.
  RankedMatchMaking& AddSearch(Peer& p) {
    return *p([&] {
      auto& mm = engine::GameObject::Create("MatchMaking").AddComponent<RankedMatchMaking>();
      return &mm;
    });
  }

  // The filters of the join attempts, in order.
  static std::vector<std::string> Tries(const engine::LogCapture& log) {
    std::vector<std::string> out;
    // The prefix "Trying to find: " is 16 characters long, so the rest of the line is the bare
    // filter, comparable with `RankedMatchMaking::Query`.
    for (auto& e : log.Entries())
      if (e.text.rfind("Trying to find: ", 0) == 0) out.push_back(e.text.substr(16));
    return out;
  }
};

TEST_F(ConnectionTest, SearchTriesEachWindowThreeTimesThenCreatesARankedRoom) {
  Peer& p = AddPlayer("searcher", 40, {{-2, 2}, {-5, 5}});
  Connect(p);
  auto& mm = AddSearch(p);
  auto log = p([] { return std::make_unique<engine::LogCapture>(); });
  // The times are taken as each attempt is logged, on the peer's own clock, so the pauses can be
  // measured without depending on the machine's speed.
  std::vector<double> tryTimes;
  p([&] {
    p.world->onLog.Add([&](engine::LogLevel, std::string_view text) {
      if (text.rfind("Trying to find: ", 0) == 0) tryTimes.push_back(engine::Time::timeAsDouble());
    });
  });
  StepAll();  // Start reads the windows
  p([&] {
    mm.InitJoinLobby();
    mm.FindMatch();
  });
  ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::inRoom(); }); }));

  const int rating = p([] { return RankedMatchMaking::RankingValue(); });
  const int rank = p([] { return LocalGameData::RankingData().Ranking(); });
  // Ranks up to 2 skip the search, so this guards the setup: 40 stars must give a rank that
  // searches.
  ASSERT_GE(rank, 3);
  const std::string narrow = RankedMatchMaking::Query(rating, {-2, 2});
  const std::string wide = RankedMatchMaking::Query(rating, {-5, 5});
  EXPECT_EQ(narrow, "C0 BETWEEN " + std::to_string(rating - 2) + " AND " + std::to_string(rating + 2));
  EXPECT_EQ(Tries(*log), (std::vector<std::string>{narrow, narrow, narrow, wide, wide, wide}));
  // The room lists the rank under C0, while the filters above are centred on the rating.
  p([&] {
    auto* room = realtime::Network::room();
    EXPECT_EQ(room->name().rfind("Ranked_Guild", 0), 0u);
    EXPECT_EQ(room->maxPlayers(), 2);
    EXPECT_EQ(room->customProperties().at("C0").AsInt(), rank);
  });
  // Retries of the first window go at once; those of the wider one after the pause.
  ASSERT_EQ(tryTimes.size(), 6u);
  // Attempts 0 to 2 use the narrow window and 3 to 5 the wide one. The step from 2 to 3 is the
  // change of window, which has no pause either.
  EXPECT_LT(tryTimes[2] - tryTimes[1], 0.2);
  EXPECT_LT(tryTimes[3] - tryTimes[2], 0.2);
  EXPECT_GE(tryTimes[4] - tryTimes[3], 0.25);
  EXPECT_GE(tryTimes[5] - tryTimes[4], 0.25);
  log.reset();
}

// Rooms list their creator's rank while the search centres on the rating, which adds the level
// terms: the wider window reaches below the rating far enough to find the first player's room.
TEST_F(ConnectionTest, TwoSearchersOfSimilarRatingMeet) {
  Peer& a = AddPlayer("a", 40, {{-2, 2}, {-20, 5}});
  Peer& b = AddPlayer("b", 40, {{-2, 2}, {-20, 5}});
  Connect(a);
  Connect(b);
  auto& ma = AddSearch(a);
  auto& mb = AddSearch(b);
  StepAll();
  a([&] {
    ma.InitJoinLobby();
    ma.FindMatch();
  });
  // The first player must already be in a room before the second searches; otherwise both could
  // find nothing and each create their own.
  ASSERT_TRUE(StepUntil([&] { return a([] { return realtime::Network::inRoom(); }); }));
  b([&] {
    mb.InitJoinLobby();
    mb.FindMatch();
  });
  ASSERT_TRUE(StepUntil([&] { return b([] { return realtime::Network::inRoom(); }); }));
  b([&] { EXPECT_EQ(realtime::Network::room()->playerCount(), 2); });
}

TEST_F(ConnectionTest, LowRanksCreateAOnePlayerRoomAndNeverJoin) {
  Peer& p = AddPlayer("novice", 0, {{-2, 2}});
  Connect(p);
  auto& mm = AddSearch(p);
  StepAll();
  p([&] {
    ASSERT_LE(LocalGameData::RankingData().Ranking(), 2);
    mm.InitJoinLobby();
    mm.FindMatch();
  });
  ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::inRoom(); }); }));
  p([&] {
    EXPECT_EQ(realtime::Network::room()->name().rfind("Tutorial_Guild", 0), 0u);
    EXPECT_EQ(realtime::Network::room()->maxPlayers(), 1);
  });
  // With no other room to find, an attempt to join could only fail, so the missing failure shows
  // that none was made.
  EXPECT_FALSE(p.Heard("random join failed 5"));
}

TEST_F(ConnectionTest, AnEmptyWindowTableCreatesTheRankedRoomAtOnce) {
  Peer& p = AddPlayer("lonely", 40, {});
  Connect(p);
  auto& mm = AddSearch(p);
  StepAll();
  p([&] {
    mm.InitJoinLobby();
    mm.FindMatch();
  });
  ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::inRoom(); }); }));
  p([&] { EXPECT_EQ(realtime::Network::room()->name().rfind("Ranked_", 0), 0u); });
}

TEST_F(ConnectionTest, AFailedRoomCreationRetriesAfterAPauseABoundedNumberOfTimes) {
  Peer& p = AddPlayer("unlucky", 40, {{-2, 2}});
  // The peer is not connected: the test reports the failures by hand and reads the restarts from
  // the log.
  auto& mm = AddSearch(p);
  StepAll();
  auto log = p([] { return std::make_unique<engine::LogCapture>(); });
  int restarts = 0, stops = 0;
  p([&] { mm.onSearchStopped.Add([&] { ++stops; }); });
  // Two failures more than the limit. With a limit of 3, for example, five failures give three
  // restarts and then two stops.
  for (int failure = 0; failure < mm.maxCreateRetries + 2; ++failure) {
    p([&] {
      // Values of a search in mid-course, so that the reset to zero can be seen.
      mm.sameRangeTry = 2;
      mm.rangeIndex = 1;
      mm.OnCreateRoomFailed(static_cast<int>(realtime::ErrorCode::RoomNameTaken), "taken");
      EXPECT_EQ(mm.sameRangeTry, 0);
      EXPECT_EQ(mm.rangeIndex, 0);
    });
    const auto before = Tries(*log).size();
    // A step is 1/60 s. The next 40 bring the total to 70, about 1.17 s, so the restart must fall
    // between those two moments.
    StepAll(30);  // 0.5 s: not yet
    EXPECT_EQ(Tries(*log).size(), before);
    StepAll(40);
    // Counts the failure once, however many attempts the restarted search logs.
    restarts += Tries(*log).size() > before ? 1 : 0;
  }
  EXPECT_EQ(restarts, mm.maxCreateRetries);
  EXPECT_EQ(stops, 2) << "every failure past the limit tells the screen the search stopped";
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "the search stops"));
  log.reset();
}

TEST_F(ConnectionTest, RealtimeConnectionConnectsAgainAfterALoss) {
  Peer& p = AddPlayer("player", 40, {{-2, 2}});
  p([] { engine::GameObject::Create("Connection").AddComponent<RealtimeConnection>(); });
  ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::insideLobby(); }); }));
  p([] { EXPECT_EQ(realtime::Network::gameVersion(), "34.ZUNT"); });
  relay_.Disconnect(*p.world);
  // The loss has to be seen first; the peer may still count as inside the lobby just after the
  // cut, and the next wait would then pass on the old connection.
  ASSERT_TRUE(StepUntil([&] { return p.Heard("disconnected"); }));
  ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::insideLobby(); }); }));
}

struct TutorialCase {
  int savedPart;
  bool expectRoom;
};
// Gtest finds this by argument-dependent lookup and prints the part instead of the raw bytes.
void PrintTo(const TutorialCase& c, std::ostream* os) { *os << "saved part " << c.savedPart; }

class TutorialRoomTest : public ConnectionTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialRoomTest, JoiningALobbyOnFirstPlayCreatesTheTutorialRoomUpToPartFour) {
  Peer& p = AddPlayer("newcomer", 0, {{-2, 2}});
  p([&] {
    // Saved before the connection exists, so the part is in place when the lobby is joined.
    LocalSaveData::TutorialData().SetTutorialPart(GetParam().savedPart);
    engine::GameObject::Create("Connection").AddComponent<RealtimeConnection>();
  });
  // A fixed two seconds and not a wait for the room, because one case expects that no room
  // appears.
  StepAll(120);
  p([&] {
    EXPECT_EQ(realtime::Network::inRoom(), GetParam().expectRoom);
    if (GetParam().expectRoom) {
      EXPECT_EQ(realtime::Network::room()->maxPlayers(), 1);
      EXPECT_FALSE(realtime::Network::room()->isOpen());
    }
  });
}

// 0 and 4 are the two ends of the range that gets a room, and 5 is the first part beyond it.
INSTANTIATE_TEST_SUITE_P(Parts, TutorialRoomTest,
                         ::testing::Values(TutorialCase{0, true}, TutorialCase{4, true}, TutorialCase{5, false}),
                         testsupport::PrintedName());

TEST_F(ConnectionTest, TheTutorialRoomIsAskedForOnceUnlessTheRequestFailed) {
  Peer& p = AddPlayer("newcomer", 0, {{-2, 2}});
  auto* conn = p([&] {
    LocalSaveData::TutorialData().SetTutorialPart(7);  // no room on joining the lobby
    return &engine::GameObject::Create("Connection").AddComponent<RealtimeConnection>();
  });
  ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::insideLobby(); }); }));
  auto log = p([] { return std::make_unique<engine::LogCapture>(); });
  p([&] {
    // The first call asks, the reported failure allows another request, the second call asks
    // again, and the third is ignored because that request is still open: two in all.
    conn->CreateTutorialRoom();
    conn->OnCreateRoomFailed(1, "taken");  // as the service would report it
    conn->CreateTutorialRoom();
    conn->CreateTutorialRoom();
  });
  int asked = 0;
  for (auto& e : log->Entries()) asked += e.text == "CREATE TUTORIAL ROOM" ? 1 : 0;
  EXPECT_EQ(asked, 2);
  log.reset();
}

}  // namespace
}  // namespace matchtest
