// The relay's rooms served across a pool of threads: each room's frames keep one order and their
// stamps, nothing of one room reaches another's players, and a client's frames waiting for its
// room are bounded.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/realtime/relay_core.h"

namespace realtimetest {
namespace {

using namespace realtime;
using namespace realtime::wire;
using PeerId = RelayCore::PeerId;

// A relay core on a pool, driven frame by frame as a transport would, with what each peer heard.
class RelayOnAPool : public ::testing::Test {
 protected:
  void Start(std::size_t workers, std::size_t maxQueued = 4u << 20, std::function<void()> onOutput = {},
             std::size_t serveHereUpTo = 0) {
    RelayCore::Options options;
    options.workers = workers;
    options.onOutput = std::move(onOutput);
    options.maxQueuedBytesPerPeer = maxQueued;
    options.serveHereUpTo = serveHereUpTo;  // by default every batch goes to the rooms' threads
    options.log = [this](engine::LogLevel, std::string_view text) {
      std::lock_guard lock(logMutex);
      lines.emplace_back(text);
      lineThreads.push_back(std::this_thread::get_id());
    };
    core = std::make_unique<RelayCore>(
        options,
        [this](PeerId peer, const Bytes& bytes) {
          Decoded d = Decode(bytes);
          ASSERT_TRUE(d.message) << d.error;
          heard[peer].push_back(std::move(*d.message));
        },
        [this](PeerId peer, DisconnectCause) { dropped.push_back(peer); });
  }
  void Send(PeerId peer, const Message& m) {
    Bytes bytes;
    ASSERT_TRUE(Encode(m, bytes));
    core->Received(peer, bytes);
  }
  void Greet(PeerId peer) {
    core->Connected(peer);
    Send(peer, Hello{kProtocolVersion, "34.ZUNT", "p" + std::to_string(peer)});
  }
  // The calls a peer heard, as "sender:first argument".
  std::vector<std::string> Calls(PeerId peer) {
    std::vector<std::string> out;
    for (auto& m : heard[peer])
      if (auto* c = std::get_if<CallFrom>(&m)) out.push_back(std::to_string(c->sender) + ":" + std::to_string(c->call.args[0].AsInt()));
    return out;
  }
  bool Logged(const std::string& text) {
    std::lock_guard lock(logMutex);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  std::unique_ptr<RelayCore> core;
  std::map<PeerId, std::vector<Message>> heard;
  std::vector<PeerId> dropped;
  std::mutex logMutex;
  std::vector<std::string> lines;
  std::vector<std::thread::id> lineThreads;  // where each line was written
};

Call Note(RpcTarget target, int n) { return Call{5, target, "RpcNote", {engine::Value(n)}}; }

TEST_F(RelayOnAPool, EveryRoomKeepsItsOrderAndItsStampsAcrossThePool) {
  Start(4);
  constexpr int kRooms = 40, kCalls = 200;
  for (int r = 0; r < kRooms; ++r) {
    const PeerId a = 2 * r + 1, b = 2 * r + 2;
    Greet(a), Greet(b);
    Send(a, CreateRoom{"room-" + std::to_string(r), {}, {}});
    Send(b, JoinRoom{"room-" + std::to_string(r)});
  }
  core->Settle();
  // Both players of every room call via the relay, the rooms' frames interleaved, and the pool
  // gets its work in batches while it serves the earlier ones.
  for (int n = 0; n < kCalls; ++n) {
    for (int r = 0; r < kRooms; ++r) {
      Send(2 * r + 1, Note(RpcTarget::AllViaServer, 1000 * r + n));
      Send(2 * r + 2, Note(RpcTarget::AllBufferedViaServer, 1000 * r + n));
    }
    if (n % 7 == 0) core->Pump();
  }
  core->Settle();
  for (int r = 0; r < kRooms; ++r) {
    SCOPED_TRACE(r);
    const auto heardByA = Calls(2 * r + 1), heardByB = Calls(2 * r + 2);
    ASSERT_EQ(heardByA.size(), 2u * kCalls);
    EXPECT_EQ(heardByA, heardByB) << "one relay order for both players";
    // Each sender's calls in the order sent, stamped with its own actor number.
    int nextOf[3] = {0, 0, 0};
    for (auto& call : heardByA) {
      const int actor = call[0] - '0';
      ASSERT_TRUE(actor == 1 || actor == 2) << call;
      EXPECT_EQ(call, std::to_string(actor) + ":" + std::to_string(1000 * r + nextOf[actor]++));
    }
  }
  EXPECT_EQ(core->stats().bufferedCalls, static_cast<std::size_t>(kRooms * kCalls));
  EXPECT_EQ(core->stats().queuedBytes, 0u);
}

// A client that leaves a room and joins another without waiting for the relay's answer could
// hear the first room's frames after it is in the second: the two rooms are served on different
// threads. Whichever thread answers first, nothing of the first room reaches it once it is in
// the second.
TEST_F(RelayOnAPool, AClientThatHurriesIntoAnotherRoomHearsNothingMoreOfTheFirst) {
  for (bool firstCreatedFirst : {true, false}) {
    SCOPED_TRACE(firstCreatedFirst ? "the first room made first" : "the second room made first");
    heard.clear();
    Start(2);
    const PeerId a = 1, b = 2, hurried = 3;
    Greet(a), Greet(b), Greet(hurried);
    if (firstCreatedFirst) {
      Send(a, CreateRoom{"first", {}, {}});
      Send(b, CreateRoom{"second", {}, {}});
    } else {
      Send(b, CreateRoom{"second", {}, {}});
      Send(a, CreateRoom{"first", {}, {}});
    }
    Send(hurried, JoinRoom{"first"});
    core->Settle();
    heard[hurried].clear();
    for (int n = 0; n < 50; ++n) Send(a, Note(RpcTarget::Others, n));
    Send(hurried, LeaveRoom{});
    Send(hurried, JoinRoom{"second"});
    core->Settle();
    const auto& got = heard[hurried];
    auto joined = std::find_if(got.begin(), got.end(), [](const Message& m) {
      auto* j = std::get_if<JoinedRoom>(&m);
      return j && j->room.name == "second";
    });
    ASSERT_NE(joined, got.end());
    for (auto it = joined; it != got.end(); ++it)
      EXPECT_FALSE(std::holds_alternative<CallFrom>(*it)) << "a call of the first room after joining the second";
    // The second room's own traffic reaches it.
    Send(b, Note(RpcTarget::Others, 77));
    core->Settle();
    EXPECT_EQ(Calls(hurried).back(), "1:77");
  }
}

TEST_F(RelayOnAPool, AClientThatSendsFasterThanItsRoomIsServedIsDropped) {
  Bytes one;
  ASSERT_TRUE(Encode(Note(RpcTarget::Others, 0), one));
  constexpr int kServed = 40;
  Start(1, kServed * one.size());
  const PeerId flooder = 1, other = 2;
  Greet(flooder), Greet(other);
  Send(flooder, CreateRoom{"arena", {}, {}});
  Send(other, JoinRoom{"arena"});
  core->Settle();
  // Nothing is handed to the room's thread in between: every frame waits for it.
  for (int n = 0; n < 3 * kServed; ++n) Send(flooder, Note(RpcTarget::Others, n));
  EXPECT_EQ(dropped, std::vector<PeerId>{flooder});
  EXPECT_TRUE(Logged("relay: dropped peer 1: " + std::to_string(kServed * one.size()) +
                     " bytes of its frames wait for its room, over the limit of " + std::to_string(kServed * one.size())));
  EXPECT_EQ(core->stats().largestQueuedBytes, kServed * one.size());
  EXPECT_EQ(core->stats().overloadedPeers, 1u);
  core->Settle();
  // What waited within the limit is served in order; what came after the drop is not.
  const auto calls = Calls(other);
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(kServed));
  for (int n = 0; n < kServed; ++n) EXPECT_EQ(calls[n], "1:" + std::to_string(n));
  EXPECT_EQ(core->stats().queuedBytes, 0u);
  // The transport reports the drop; the room hears of the leave.
  core->Disconnected(flooder);
  core->Settle();
  EXPECT_TRUE(std::holds_alternative<PlayerLeft>(heard[other].back()));
}

// The relay's thread serves a batch itself when the room's thread is late to start it (here it
// is held up on its way out of the last one); the room's frames keep their one order, and none
// is served twice.
TEST_F(RelayOnAPool, ARoomsThreadThatIsLateIsHelpedAndTheOrderHolds) {
  std::mutex m;
  std::condition_variable cv;
  bool hold = false, held = false;
  Start(1, 4u << 20, [&] {
    std::unique_lock lock(m);
    if (!hold) return;
    held = true;
    cv.notify_all();
    cv.wait(lock, [&] { return !hold; });
  });
  const PeerId a = 1, b = 2;
  Greet(a), Greet(b);
  Send(a, CreateRoom{"arena", {}, {}});
  Send(b, JoinRoom{"arena"});
  core->Settle();
  {
    std::lock_guard lock(m);
    hold = true;
  }
  // The room's thread may signal the setup's output late, after the Settle took it: once this
  // Pump has taken that too, the next signal, and so the hook, is sure to come.
  core->Pump();
  Send(a, Note(RpcTarget::Others, 0));
  core->Pump();
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return held; });  // the room's thread is stuck after its batch
  }
  for (int n = 1; n <= 20; ++n) Send(a, Note(RpcTarget::Others, n));
  core->Pump();
  EXPECT_TRUE(core->serving());
  EXPECT_TRUE(core->Help());
  EXPECT_FALSE(core->serving());
  core->Pump();
  {
    std::lock_guard lock(m);
    hold = false;
  }
  cv.notify_all();
  core->Settle();
  // Its threads stop before the hook's state goes: a late signal would find it gone.
  core.reset();
  const auto calls = Calls(b);
  ASSERT_EQ(calls.size(), 21u);
  for (int n = 0; n <= 20; ++n) EXPECT_EQ(calls[n], "1:" + std::to_string(n));
}

// A light round is served on the relay's own thread, answered by the time Pump returns; a
// heavier one goes to the room's thread. Either way the room's frames keep their one order. A
// call to a view the room does not have is logged by whoever serves the room.
TEST_F(RelayOnAPool, ALightRoundIsServedOnTheRelaysThreadAndAHeavyOneOnThePool) {
  Start(2, 4u << 20, {}, 4);
  const PeerId a = 1, b = 2;
  Greet(a), Greet(b);
  Send(a, CreateRoom{"arena", {}, {}});
  Send(b, JoinRoom{"arena"});
  core->Settle();
  const Call stray{999999, RpcTarget::Others, "RpcStray", {}};
  auto servedBy = [&] {
    std::lock_guard lock(logMutex);
    for (std::size_t i = lines.size(); i-- > 0;)
      if (lines[i].find("RpcStray") != std::string::npos) return lineThreads[i];
    return std::thread::id{};
  };
  for (int n = 0; n < 3; ++n) Send(a, Note(RpcTarget::Others, n));
  Send(a, stray);
  core->Pump();
  EXPECT_EQ(Calls(b).size(), 3u) << "answered within the Pump";
  EXPECT_EQ(servedBy(), std::this_thread::get_id());
  for (int n = 3; n < 23; ++n) Send(a, Note(RpcTarget::Others, n));
  Send(a, stray);
  core->Settle();
  const std::thread::id heavy = servedBy();
  EXPECT_NE(heavy, std::thread::id{});
  EXPECT_NE(heavy, std::this_thread::get_id());
  const auto calls = Calls(b);
  ASSERT_EQ(calls.size(), 23u);
  for (int n = 0; n < 23; ++n) EXPECT_EQ(calls[n], "1:" + std::to_string(n));
}

}  // namespace
}  // namespace realtimetest
