// What a room keeps for later joiners is capped per room and per player; past a cap a buffered
// call still goes out live and an instantiation is refused, each logged and told to the sender,
// and the players who keep within the caps go on as before.

#include "tests/realtime/realtime_fixture.h"

namespace realtimetest {
namespace {

using realtime::Network;
using realtime::RpcTarget;

std::size_t FrameSize(const realtime::wire::Message& m) {
  realtime::wire::Bytes bytes;
  realtime::wire::Encode(m, bytes);
  return bytes.size();
}
// What the relay buffers for one unit of "Net/Unit" and for one call to it.
const std::size_t kUnitFrame =
    FrameSize(realtime::wire::Instantiated{1, realtime::wire::Instantiate{"Net/Unit", {}, {}, 0, {100001}}});
const std::size_t kCallFrame = FrameSize(
    realtime::wire::CallFrom{1, realtime::wire::Call{100001, RpcTarget::AllBuffered, "RpcNote", {engine::Value(10)}}});

class RelayCaps : public RealtimeTest {
 protected:
  // A relay of its own with these caps; its lines are kept in `lines`.
  realtime::InProcessRelay& Relay(realtime::RelayRoomCaps caps) {
    realtime::InProcessRelay::Settings settings;
    settings.core.caps = caps;
    settings.core.log = [this](engine::LogLevel, std::string_view text) { lines.emplace_back(text); };
    relay = std::make_unique<realtime::InProcessRelay>(settings);
    return *relay;
  }
  bool RelayLogged(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  int Count(const Peer& p, const std::string& prefix) const { return static_cast<int>(p.Lines(prefix).size()); }
  // Instantiates `n` units in `p`'s world; their view ids.
  std::vector<int> Units(Peer& p, int n) {
    std::vector<int> ids;
    p([&] {
      for (int i = 0; i < n; ++i) ids.push_back(Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID());
    });
    return ids;
  }
  // A newcomer joins `room`; what it was replayed is in its journal.
  Peer& LateJoiner(const std::string& room) {
    Peer& late = AddPeer("late" + std::to_string(peers_.size()), relay.get());
    Connect(late);
    Join(late, room);
    StepAll(3);
    return late;
  }

  std::unique_ptr<realtime::InProcessRelay> relay;
  std::vector<std::string> lines;
};

TEST_F(RelayCaps, InstantiationsPastACapAreRefusedLoggedAndToldToTheSender) {
  struct Case {
    const char* name;
    realtime::RelayRoomCaps caps;
    int byA, byB;          // instantiations tried by each player
    int keptA, keptB;      // those the room takes
    std::string logged;    // the cap's reason
  };
  realtime::RelayRoomCaps perPlayer, perRoom, bytes;
  perPlayer.objectsPerPlayer = 2;
  perRoom.objects = 3;
  bytes.bufferedBytes = 3 * kUnitFrame;
  const std::string full = std::to_string(3 * kUnitFrame);
  const Case cases[] = {
      {"ThePlayersCap", perPlayer, 3, 1, 2, 1, "player 1 has 2 network objects kept, the limit per player"},
      {"TheRoomsCap", perRoom, 2, 2, 2, 1, "the room keeps 3 network objects, its limit"},
      {"TheBuffersBytes", bytes, 2, 2, 2, 1, "the room's buffer holds " + full + " bytes and may hold " + full},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    peers_.clear();
    lines.clear();
    Relay(k.caps);
    Peer &a = AddPeer("a", relay.get()), &b = AddPeer("b", relay.get());
    Connect(a), Connect(b);
    Create(a, "arena");
    Join(b, "arena");
    std::unique_ptr<engine::LogCapture> told;
    a([&] { told = std::make_unique<engine::LogCapture>(); });
    const auto idsA = Units(a, k.byA);
    StepAll(3);
    const auto idsB = Units(b, k.byB);
    StepAll(3);
    const std::string refused = k.keptA < k.byA ? "by player 1 was refused: " : "by player 2 was refused: ";
    EXPECT_TRUE(RelayLogged(refused + k.logged)) << (lines.empty() ? "" : lines.back());
    if (k.keptA < k.byA) {
      EXPECT_TRUE(told->Contains(engine::LogLevel::Error, "realtime: the relay says: in room arena, the instantiation of Net/Unit"));
    }
    // The others and a later joiner have what the room took, and nothing else.
    for (int i = 0; i < k.byA; ++i) EXPECT_EQ(View(b, idsA[i]) != nullptr, i < k.keptA) << "a's unit " << i;
    for (int i = 0; i < k.byB; ++i) EXPECT_EQ(View(a, idsB[i]) != nullptr, i < k.keptB) << "b's unit " << i;
    Peer& late = LateJoiner("arena");
    EXPECT_EQ(Count(late, "instantiated"), k.keptA + k.keptB);
    EXPECT_EQ(relay->core().stats().objects, static_cast<std::size_t>(k.keptA + k.keptB));
    // The pair still talks: a call on a kept unit reaches the other side stamped with its sender.
    a([&] { View(a, idsA[0])->RPC("RpcNote", RpcTarget::Others, 5); });
    ASSERT_TRUE(StepUntil([&] { return b.Heard("call RpcNote 5 from 1"); }));
  }
}

TEST_F(RelayCaps, BufferedCallsPastACapGoOutLiveOnly) {
  struct Case {
    const char* name;
    realtime::RelayRoomCaps caps;
    int byA, byB;       // buffered calls sent by each player
    int keptA, keptB;   // those a later joiner is replayed
    std::string logged;
  };
  realtime::RelayRoomCaps perPlayer, perRoom, bytes;
  perPlayer.bufferedCallsPerPlayer = 2;
  perRoom.bufferedCalls = 3;
  // The two units and four calls.
  bytes.bufferedBytes = 2 * kUnitFrame + 4 * kCallFrame;
  const std::string full = std::to_string(bytes.bufferedBytes);
  const Case cases[] = {
      {"ThePlayersCap", perPlayer, 4, 1, 2, 1, "player 1 has 2 buffered calls kept, the limit per player"},
      {"TheRoomsCap", perRoom, 2, 3, 2, 1, "the room keeps 3 buffered calls, its limit"},
      {"TheBuffersBytes", bytes, 3, 3, 3, 1, "the room's buffer holds " + full + " bytes and may hold " + full},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    peers_.clear();
    lines.clear();
    Relay(k.caps);
    Peer &a = AddPeer("a", relay.get()), &b = AddPeer("b", relay.get());
    Connect(a), Connect(b);
    Create(a, "arena");
    Join(b, "arena");
    const int unitA = Units(a, 1)[0];
    StepAll(3);
    const int unitB = Units(b, 1)[0];
    StepAll(3);
    for (int i = 0; i < k.byA; ++i) a([&] { View(a, unitA)->RPC("RpcNote", RpcTarget::AllBuffered, 10 + i); });
    StepAll(3);
    for (int i = 0; i < k.byB; ++i) b([&] { View(b, unitB)->RPC("RpcNote", RpcTarget::AllBufferedViaServer, 20 + i); });
    StepAll(3);
    EXPECT_TRUE(RelayLogged("went out live only: " + k.logged)) << (lines.empty() ? "" : lines.back());
    // Live, every call reaches everyone.
    for (int i = 0; i < k.byA; ++i) EXPECT_TRUE(b.Heard("call RpcNote " + std::to_string(10 + i) + " from 1"));
    for (int i = 0; i < k.byB; ++i) EXPECT_TRUE(a.Heard("call RpcNote " + std::to_string(20 + i) + " from 2"));
    // A later joiner is replayed the first of each player's calls, up to the cap.
    Peer& late = LateJoiner("arena");
    for (int i = 0; i < k.byA; ++i)
      EXPECT_EQ(late.Heard("call RpcNote " + std::to_string(10 + i) + " from 1"), i < k.keptA) << "a's call " << i;
    for (int i = 0; i < k.byB; ++i)
      EXPECT_EQ(late.Heard("call RpcNote " + std::to_string(20 + i) + " from 2"), i < k.keptB) << "b's call " << i;
  }
}

// Eight players in turn join, make their objects and calls, and leave: a room that cleans up
// holds nothing of them afterwards; a room that keeps a leaver's objects keeps them within its
// caps, however many come and go.
TEST_F(RelayCaps, ALeaversObjectsGoWithItUnlessTheRoomKeepsThemWithinTheCap) {
  realtime::RelayRoomCaps caps;
  caps.objects = 10;
  caps.objectsPerPlayer = 4;
  caps.bufferedCalls = 20;
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "cleaned up");
    peers_.clear();
    lines.clear();
    Relay(caps);
    Peer& host = AddPeer("host", relay.get());
    host([&] { Network::SetAutoCleanUpPlayerObjects(!keep); });
    Connect(host);
    Create(host, "arena");
    const auto base = relay->core().stats();
    for (int cycle = 0; cycle < 8; ++cycle) {
      SCOPED_TRACE(cycle);
      Peer& guest = AddPeer("guest" + std::to_string(cycle), relay.get());
      Connect(guest);
      Join(guest, "arena");
      const auto ids = Units(guest, 6);
      guest([&] {
        for (int id : ids)
          if (auto* view = Network::GetView(id)) view->RPC("RpcNote", RpcTarget::AllBuffered, cycle);
      });
      StepAll(3);
      guest([] { Network::Disconnect(); });
      ASSERT_TRUE(StepUntil([&] { return relay->core().stats().members == 1; }));
      const auto now = relay->core().stats();
      if (keep) {
        EXPECT_LE(now.objects, caps.objects);
        EXPECT_LE(now.bufferedCalls, caps.bufferedCalls);
      } else {
        EXPECT_EQ(now.objects, 0u);
        EXPECT_EQ(now.bufferedCalls, 0u);
        EXPECT_EQ(now.bufferedBytes, base.bufferedBytes);
      }
      EXPECT_LE(now.largestRoomMemory, 64u * 1024) << "a room's memory stays bounded";
    }
    const auto end = relay->core().stats();
    EXPECT_EQ(end.objects, keep ? caps.objects : 0u);
    // What the room kept is what a later joiner gets.
    Peer& late = LateJoiner("arena");
    EXPECT_EQ(Count(late, "instantiated"), keep ? static_cast<int>(caps.objects) : 0);
    if (keep) {
      EXPECT_TRUE(RelayLogged("the room keeps 10 network objects, its limit"));
      EXPECT_TRUE(RelayLogged("player " + std::to_string(2) + " has 4 network objects kept, the limit per player"));
    }
  }
}

// The battle sends many buffered calls and network instantiations in a match: twelve heroes with
// some twenty-five buffered properties each, their conditions and items, the clock. The default
// caps leave room for all of it, and a later joiner gets every part.
TEST_F(RelayCaps, TheDefaultCapsHoldAFullMatch) {
  Relay({});
  Peer &a = AddPeer("a", relay.get()), &b = AddPeer("b", relay.get());
  Connect(a), Connect(b);
  Create(a, "match");
  Join(b, "match");
  constexpr int kObjectsEach = 6 + 40;  // six heroes, then conditions and items
  constexpr int kCallsEach = 1500;
  int sent = 0;
  for (Peer* p : {&a, &b}) {
    const auto ids = Units(*p, kObjectsEach);
    (*p)([&] {
      for (int i = 0; i < kCallsEach; ++i)
        Network::GetView(ids[i % ids.size()])->RPC("RpcNote", RpcTarget::AllBufferedViaServer, sent + i);
    });
    sent += kCallsEach;
    StepAll(5);
  }
  EXPECT_EQ(relay->core().stats().capRefusals, 0u);
  EXPECT_TRUE(lines.empty()) << lines.front();
  Peer& late = LateJoiner("match");
  EXPECT_EQ(Count(late, "instantiated"), 2 * kObjectsEach);
  EXPECT_EQ(Count(late, "call RpcNote"), 2 * kCallsEach);
}

}  // namespace
}  // namespace realtimetest
