// The frame codec and the lobby filter: every kind survives a round trip; random, truncated,
// oversize and corrupted frames are refused without harm, by the decoder and by the relay.

#include <gtest/gtest.h>

#include <random>

#include "platform/realtime/filter.h"
#include "platform/realtime/relay_core.h"
#include "platform/realtime/wire.h"
#include "tests/support/world_fixture.h"

namespace realtimetest {
namespace {

using namespace realtime;
using namespace realtime::wire;

// Tests the frame encoder and decoder, the relay fed with broken frames, and the parsing and
// matching of lobby filters. Samples builds one message of each kind, and three tests draw on it:
// one encodes and decodes the samples, one cuts them short, and one flips bits in them. The filter
// tests share nothing with these and run small tables of filter texts. The order of the list
// matters, because the round trip test takes the Call sample by its position.
std::vector<Message> Samples() {
  RoomOptions options;
  options.maxPlayers = 2;
  options.customRoomProperties = {{"C0", engine::Value(20)}, {"name", engine::Value("x")}, {"f", engine::Value(1.5f)}};
  options.customRoomPropertiesForLobby = {"C0"};
  const TypedLobby ranked("rankedLobby", LobbyType::SqlLobby);
  const Call call{100001, RpcTarget::AllBufferedViaServer, "RPCChangeHp",
                  {engine::Value(-12), engine::Value(2), engine::Value(true), engine::Value(0.25f), engine::Value("t")}};
  const Instantiate inst{"GuildPlayer", {1, 2, 3}, {0, 90, 0}, 0, {100001, 100002}};
  RoomSnapshot snapshot{"arena", 2, true, false, true, options.customRoomProperties, {"C0"}, ranked};
  return {Hello{kProtocolVersion, "34.ZUNT", "Ana"},
          JoinLobby{ranked},
          LeaveLobby{},
          CreateRoom{"Ranked_Guild42", options, ranked},
          JoinRoom{"arena"},
          JoinRandom{ranked, 2, MatchmakingMode::RandomMatching, "C0 BETWEEN 18 AND 22", {{"C0", engine::Value(20)}}},
          LeaveRoom{},
          SetRoomFlags{false, true},
          SetMaster{2},
          inst,
          Destroy{100001},
          call,
          Welcome{},
          Refused{"old"},
          JoinedLobby{ranked},
          LeftLobby{},
          OperationFailed{Operation::JoinRandom, ErrorCode::NoMatchFound, "no match found"},
          JoinedRoom{true, snapshot, 2, 1, {{1, "Ana"}, {2, "Bo"}}},
          LeftRoom{},
          PlayerJoined{{3, "Cy"}},
          PlayerLeft{1, 2},
          MasterChanged{3},
          RoomFlags{false, false},
          Instantiated{1, inst},
          Destroyed{1, 100001},
          CallFrom{2, call},
          Warning{"in room arena, the instantiation of GuildPlayer by player 2 was refused"},
          Identify{"5f2a9c0e1b7d4e3a", "1700000300.9b1c"}};
}

TEST(Wire, EveryKindSurvivesARoundTrip) {
  const auto samples = Samples();
  // A kind added to Message without a sample in the list stops the test here, so new kinds cannot
  // slip past the loops below.
  ASSERT_EQ(samples.size(), std::variant_size_v<Message>);
  for (const auto& m : samples) {
    SCOPED_TRACE(KindName(m));
    Bytes a;
    ASSERT_TRUE(Encode(m, a));
    Decoded d = Decode(a);
    ASSERT_TRUE(d.message) << d.error;
    EXPECT_EQ(d.message->index(), m.index());
    Bytes b;
    ASSERT_TRUE(Encode(*d.message, b));
    // Comparing bytes needs no equality operator on the message types: a field that decoding loses
    // or changes shows up as a difference in the second encoding.
    EXPECT_EQ(a, b);
  }
  Bytes bytes;
  // Position 11, counted from 0, is the Call sample. A sample inserted before it shifts the
  // position, and std::get then throws. The arguments are checked by value because matching bytes
  // alone would not show that they were read as the right types.
  ASSERT_TRUE(Encode(Samples()[11], bytes));
  const Decoded decoded = Decode(bytes);
  const auto& call = std::get<Call>(*decoded.message);
  EXPECT_EQ(call.args[0], engine::Value(-12));
  EXPECT_EQ(call.args[2], engine::Value(true));
  EXPECT_EQ(call.args[3], engine::Value(0.25f));
  EXPECT_EQ(call.args[4], engine::Value("t"));
}

TEST(Wire, EncodingRefusesWhatTheWireCannotCarry) {
  std::string error;
  Bytes out;
  // In order: an integer beyond 32 bits (2^33), a value with no content, an empty method name, one
  // argument too many, five strings that come to 20000 characters together, and a room name one
  // character too long.
  const Message bad[] = {
      Call{1, RpcTarget::All, "Rpc", {engine::Value(std::int64_t{1} << 33)}},
      Call{1, RpcTarget::All, "Rpc", {engine::Value()}},
      Call{1, RpcTarget::All, "", {}},
      Call{1, RpcTarget::All, "Rpc", std::vector<engine::Value>(kMaxArgs + 1, engine::Value(1))},
      Call{1, RpcTarget::All, "Rpc", std::vector<engine::Value>(5, engine::Value(std::string(4000, 'x')))},  // oversize
      JoinRoom{std::string(kMaxNameSize + 1, 'r')},
  };
  for (const auto& m : bad) {
    // Cleared on each pass, so that a message left by the previous case cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(Encode(m, out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());
  }
}

TEST(Wire, EveryTruncationOfAValidFrameIsRefused) {
  for (const auto& m : Samples()) {
    Bytes full;
    ASSERT_TRUE(Encode(m, full));
    // Starts at 0, so the empty frame counts as a truncation too.
    for (std::size_t n = 0; n < full.size(); ++n) {
      Decoded d = Decode(std::span<const std::uint8_t>(full.data(), n));
      EXPECT_FALSE(d.message) << KindName(m) << " cut at " << n;
      EXPECT_FALSE(d.error.empty());
    }
    // The opposite error: one extra byte after a complete message. A frame must be used up
    // exactly.
    full.push_back(0);
    EXPECT_FALSE(Decode(full).message) << "trailing bytes";
  }
}

TEST(Wire, RandomAndCorruptedFramesNeverCrashTheDecoderOrTheRelay) {
  // A quiet world takes the relay's log lines.
  testsupport::TempDir dir;
  // Declared before the relay, and so destroyed after it: the folder, world, scope and log capture
  // outlast whatever the relay does while it goes away.
  engine::World world(testsupport::TestSettings(dir.path(), "fuzz"));
  engine::World::Scope scope(world);
  engine::LogCapture log;
  // The fixed seed gives the same frames on each run, so a failure can be repeated.
  std::mt19937 rng(20240607);
  std::vector<std::pair<RelayCore::PeerId, Bytes>> sent;
  RelayCore relay({}, [&](RelayCore::PeerId p, const Bytes& b) { sent.emplace_back(p, b); }, {});
  relay.Connected(1);
  Bytes hello;
  ASSERT_TRUE(Encode(Hello{kProtocolVersion, "v", "fuzz"}, hello));
  relay.Received(1, hello);
  const auto samples = Samples();
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    Bytes frame;
    // Even rounds send 0 to 63 random bytes; odd rounds send a valid sample with one to three bit
    // flips. Two flips can hit the same bit and cancel out, so some corrupted frames are still
    // valid.
    if (i % 2 == 0) {
      frame.resize(rng() % 64);
      for (auto& b : frame) b = static_cast<std::uint8_t>(rng());
    } else {
      ASSERT_TRUE(Encode(samples[rng() % samples.size()], frame));
      for (int flips = 1 + rng() % 3; flips > 0; --flips) frame[rng() % frame.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    }
    Decoded d = Decode(frame);
    if (d.message) {
      ++accepted;
      Bytes again;
      // Whatever decodes is a well-formed message that encodes back to a frame that decodes.
      if (Encode(*d.message, again)) {
        EXPECT_TRUE(Decode(again).message);
      }
    } else {
      EXPECT_FALSE(d.error.empty());
    }
    // The relay gets the frames that decode as well as the bad ones, so peer 1 may really carry
    // out operations between the refusals.
    relay.Received(1, frame);
  }
  EXPECT_LT(accepted, 20000);
  // Oversize frames are refused before any parsing.
  Bytes huge(kMaxFrameSize + 1, 12);
  EXPECT_FALSE(Decode(huge).message);
  EXPECT_GT(relay.droppedFrames(), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "relay: dropped a bad frame"));
  // Peer 1 is the sole peer, so any room that the frames managed to open must go when it leaves.
  relay.Disconnected(1);
  EXPECT_EQ(relay.roomCount(), 0u);
}

TEST(Filter, MatchesTheListedProperties) {
  const Properties room{{"C0", engine::Value(20)}, {"C1", engine::Value("eu")}};
  struct Case {
    const char* filter;
    bool matches;
  };
  // C0 is 20 in the room. BETWEEN includes both ends, so 20 AND 20 matches, and keywords may be in
  // lower case. C2 is absent: its comparison is false and NOT does not turn that into true.
  // Comparing the number with 'twenty' is a plain mismatch, not an error, and an empty filter
  // matches.
  const Case cases[] = {
      {"C0 BETWEEN 18 AND 22", true}, {"C0 BETWEEN 21 AND 25", false}, {"C0 BETWEEN 20 AND 20", true},
      {"C0 between -5 and 20", true}, {"C0 = 20 AND C1 = 'eu'", true},  {"C0 = 20 AND C1 = 'us'", false},
      {"C0 < 10 OR C1 <> 'us'", true}, {"NOT C0 > 20", true},           {"(C0 >= 21) OR (C0 <= 19)", false},
      {"C2 = 1", false},              {"NOT C2 = 1", false},             {"C0 = 'twenty'", false},
      {"", true},                     {"C0 != 20", false},
  };
  for (const auto& k : cases) {
    std::string error;
    auto f = Filter::Parse(k.filter, &error);
    ASSERT_TRUE(f) << k.filter << ": " << error;
    EXPECT_EQ(f->Matches(room), k.matches) << k.filter;
  }
}

TEST(Filter, RefusesMalformedFilters) {
  for (const char* text : {"C0 BETWEEN 1", "C0 BETWEEN 1 OR 2", "C0 =", "= 3", "(C0 = 1", "C0 = 1)", "C0 = 'open",
                           "C0 ; DROP TABLE rooms", "C0 = 1 AND", "C0 = 1..2", "AND = 1"}) {
    std::string error;
    EXPECT_FALSE(Filter::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // The brackets balance, so depth is the one thing wrong with this text. The chain of 200 NOTs
  // below checks the same bound without brackets.
  std::string deep(200, '(');
  deep += "C0 = 1" + std::string(200, ')');
  EXPECT_FALSE(Filter::Parse(deep)) << "nesting is bounded";
  std::string nots;
  for (int i = 0; i < 200; ++i) nots += "NOT ";
  EXPECT_FALSE(Filter::Parse(nots + "C0 = 1"));
}

}  // namespace
}  // namespace realtimetest
