// The game's executable playing by itself, as `zunt --headless --autoplay SEED` runs it: a player
// past the first play (the new player of a content copy) walks from the main screen to the arena,
// fights, sees the results and is back in the arena, alone against the computer or against a
// second game through a zunt-server's backend and relay.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/document.h"
#include "platform/engine/engine.h"
#include "server/backend/database.h"
#include "tests/match/child_process.h"
#include "tests/support/world_fixture.h"

namespace matchprocess {
namespace {

using backend::Json;
using namespace std::chrono_literals;

constexpr int kRank = 4;

// The wall-clock bound of one test: it only catches a hung game (a sanitizer build on a busy
// machine is slow), and stays under ctest's own timeout so a hung game's output is printed
// before ctest kills the test.
constexpr auto kPatience = 480s;

// What is left of `kPatience` since `start`, never below zero.
std::chrono::seconds Left(std::chrono::steady_clock::time_point start) {
  const auto spent = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  return std::max(0s, kPatience - spent);
}

std::vector<std::string> Lines(const std::string& text, const std::string& containing) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(containing) != std::string::npos) out.push_back(line);
  return out;
}

// What a game's output says about its first battle: the panel it saw ("Victory", "Defeat").
std::string PanelSeen(const std::string& output) {
  const std::string mark = "AutoPlayer: battle 1 ended: ";
  const auto at = output.find(mark);
  if (at == std::string::npos) return "";
  return output.substr(at + mark.size(), output.find('\n', at) - at - mark.size());
}

// The outcome a game's table logged: "victory", "defeat" or "draw".
std::string Outcome(const std::string& output) {
  const std::string mark = "TableController: the match ended in ";
  const auto at = output.find(mark);
  if (at == std::string::npos) return "";
  return output.substr(at + mark.size(), output.find('\n', at) - at - mark.size());
}

// The results each account has at the service, in order, by account.
std::map<std::string, std::vector<std::string>> RecordedResults(const std::string& databasePath) {
  server::Database db(databasePath);
  auto st = db.Prepare(
      "SELECT accounts.user_id, battle_results.result FROM battle_results"
      " JOIN accounts ON accounts.id = battle_results.account_id ORDER BY battle_results.id");
  std::map<std::string, std::vector<std::string>> out;
  while (st.Step()) out[st.Text(0)].push_back(st.Text(1));
  return out;
}

class AutoplayProcess : public ::testing::Test {
 protected:
  // The shipped content whose new player is past the first play at rank `kRank`, for the game and
  // the service alike.
  void SetUp() override {
    content_ = dir_.path() + "/content";
    std::filesystem::copy(engine::ContentFolder(), content_, std::filesystem::copy_options::recursive);
    const Json battle = Json::parse(std::ifstream(content_ + "/balance/battle.json"));
    int stars = 1;
    for (int r = 1; r < kRank; ++r) stars += battle["rankStars"][static_cast<std::size_t>(r - 1)].get<int>();
    Json player = Json::parse(std::ifstream(content_ + "/new_player.json"));
    player["general"]["firstPlay"] = false;
    player["ranking"]["totalStars"] = stars;
    std::ofstream(content_ + "/new_player.json") << player.dump(2);
  }

  std::map<std::string, std::optional<std::string>> GameEnvironment() const {
    return {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"ZUNT_CONTENT_DIR", content_}};
  }
  std::vector<std::string> Game(const std::string& dataDir, std::vector<std::string> more) const {
    std::vector<std::string> args = {ZUNT_BINARY, "--headless", "--data-dir", dataDir};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  // A played game's output: it walked to the arena, fought one battle to its panel, closed it
  // and quit back in the arena, with no error on the way.
  static void ExpectOneBattleBackToTheArena(const std::string& output) {
    const auto main = output.find("scene MainScreen");
    const auto arena = output.find("scene Gameplay");
    ASSERT_NE(main, std::string::npos) << output;
    ASSERT_NE(arena, std::string::npos) << output;
    EXPECT_LT(main, arena);
    EXPECT_NE(output.find("AutoPlayer: taps fight"), std::string::npos);
    EXPECT_NE(output.find("TableController: the match ended in "), std::string::npos);
    EXPECT_NE(PanelSeen(output), "");
    EXPECT_NE(output.find("AutoPlayer: played 1 battles"), std::string::npos);
    EXPECT_EQ(Lines(output, "[error]"), std::vector<std::string>{});
    EXPECT_EQ(Lines(output, "[exception]"), std::vector<std::string>{});
  }

  testsupport::TempDir dir_;
  std::string content_;
};

TEST_F(AutoplayProcess, AloneItFightsTheComputerToTheResultsAndIsBackInTheArenaInSeconds) {
  const std::string data = dir_.path() + "/alone";
  // --frames only bounds a run that goes wrong: ten minutes of game time.
  ChildProcess game(Game(data, {"--fast", "--autoplay", "7", "--autoplay-battles", "1", "--frames", "36000"}),
                    GameEnvironment());
  ASSERT_TRUE(game.started());
  const auto code = game.WaitForExit(kPatience);
  ASSERT_TRUE(code) << "still running after " << kPatience.count() << " s:\n" << game.output();
  const std::string output = game.output();
  EXPECT_EQ(*code, 0) << output;
  ExpectOneBattleBackToTheArena(output);

  // The embedded service recorded the one result, against the computer.
  const auto results = RecordedResults(data + "/backend.sqlite");
  ASSERT_EQ(results.size(), 1u);
  const std::vector<std::string> one = results.begin()->second;
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], Outcome(output));
}

// Two games through one zunt-server on real time (a fast game's virtual clock would run the
// arena's wait out before the other arrived): the first makes its own room and waits there far
// longer than the arena's 12 s (it stops waiting as soon as the second comes), so the second's
// slow start on a busy machine neither decides the test nor meets the moment the first gives up
// on it; the second's search finds the room, and they fight each other to mirrored outcomes that the service
// records for both, the master reporting.
TEST_F(AutoplayProcess, TwoGamesMeetThroughAZuntServerAndFightToMirroredOutcomes) {
  const auto start = std::chrono::steady_clock::now();
  const std::string serverData = dir_.path() + "/server";
  ChildProcess server({ZUNT_SERVER_BINARY, "--backend-port", "0", "--relay-port", "0", "--data-dir", serverData,
                       "--content-dir", content_, "--ad-stand-in"});
  ASSERT_TRUE(server.WaitFor("relay on 127.0.0.1:", 30s)) << server.output();
  auto portAfter = [&](const std::string& mark) {
    const std::string out = server.output();
    const auto at = out.find(mark);
    return std::stoi(out.substr(at + mark.size()));
  };
  const std::string backend = "127.0.0.1:" + std::to_string(portAfter("backend on 127.0.0.1:"));
  const std::string relay = "127.0.0.1:" + std::to_string(portAfter("relay on 127.0.0.1:"));
  auto args = [&](const std::string& name, const char* seed, std::vector<std::string> more = {}) {
    std::vector<std::string> options = {"--autoplay", seed, "--autoplay-battles", "1", "--backend", backend,
                                        "--relay", relay};
    options.insert(options.end(), more.begin(), more.end());
    return Game(dir_.path() + "/" + name, options);
  };

  ChildProcess first(args("first", "11", {"--arena-wait", "240"}), GameEnvironment());
  ASSERT_TRUE(first.WaitFor("SimpleMatchMaker: in room ", 60s)) << first.output();
  ChildProcess second(args("second", "12"), GameEnvironment());
  const auto firstCode = first.WaitForExit(Left(start));
  const auto secondCode = second.WaitForExit(Left(start));
  ASSERT_TRUE(firstCode && secondCode) << "a game still runs after " << kPatience.count() << " s:\n--- first\n"
                                       << first.output() << "\n--- second\n"
                                       << second.output() << "\n--- server\n" << server.output();
  const std::string a = first.output(), b = second.output();
  EXPECT_EQ(*firstCode, 0) << a;
  EXPECT_EQ(*secondCode, 0) << b;
  ExpectOneBattleBackToTheArena(a);
  ExpectOneBattleBackToTheArena(b);

  // The first waited alone in its room; the second came into that room, and nobody met the
  // computer.
  const auto rooms = Lines(a, "SimpleMatchMaker: in room ");
  ASSERT_EQ(rooms.size(), 1u) << a;
  ASSERT_NE(rooms[0].find(" of 1"), std::string::npos) << rooms[0];
  const std::string room = rooms[0].substr(rooms[0].find("in room "), rooms[0].find(" of 1") - rooms[0].find("in room "));
  const auto joined = Lines(b, "SimpleMatchMaker: in room ");
  ASSERT_EQ(joined.size(), 1u) << b;
  EXPECT_NE(joined[0].find(room + " of 2"), std::string::npos) << joined[0] << " is not " << room;
  EXPECT_EQ(Lines(a, "IA LEVEL"), std::vector<std::string>{});
  EXPECT_EQ(Lines(b, "IA LEVEL"), std::vector<std::string>{});

  const std::map<std::string, std::string> mirror = {{"victory", "defeat"}, {"defeat", "victory"}, {"draw", "draw"}};
  ASSERT_TRUE(mirror.contains(Outcome(a))) << a;
  EXPECT_EQ(Outcome(b), mirror.at(Outcome(a)));

  // The service recorded the one match for both accounts: the master's report and its mirror.
  EXPECT_EQ(server.Stop(), 0) << server.output();
  EXPECT_EQ(Lines(server.output(), "[error]"), std::vector<std::string>{});
  std::vector<std::string> recorded;
  for (const auto& [account, results] : RecordedResults(serverData + "/backend.sqlite")) {
    ASSERT_EQ(results.size(), 1u) << account;
    recorded.push_back(results[0]);
  }
  std::vector<std::string> expected = {Outcome(a), Outcome(b)};
  std::sort(recorded.begin(), recorded.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recorded, expected);
}

}  // namespace
}  // namespace matchprocess
