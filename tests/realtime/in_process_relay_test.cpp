// The in-process relay's tools for tests: a frame filter, a silent stretch that ends before the
// timeout, and a different latency each way.

#include "tests/realtime/realtime_fixture.h"

namespace realtimetest {
namespace {

using realtime::Network;
using realtime::RelayFrame;
using realtime::RpcTarget;

class InProcessRelayTools : public RealtimeTest {
 protected:
  // A and B in one room, A's unit seen on both; returns the unit's view id.
  int Setup(Peer& a, Peer& b) {
    Connect(a), Connect(b);
    Create(a, "arena");
    Join(b, "arena");
    const int id = a([] { return Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID(); });
    EXPECT_TRUE(StepUntil([&] { return View(b, id) != nullptr; }));
    a.journal.clear(), b.journal.clear();
    return id;
  }
  void Note(Peer& p, int id, int n) {
    p([&] { ASSERT_TRUE(View(p, id)->RPC("RpcNote", RpcTarget::Others, n)); });
  }
  static int NoteOf(const realtime::wire::Call& call) {
    return call.method == "RpcNote" && call.args.size() == 1 ? call.args[0].AsInt() : -1;
  }
};

TEST_F(InProcessRelayTools, AFilterLosesOnlyTheFramesItRefuses) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  const int id = Setup(a, b);
  std::vector<std::string> seen;
  relay_.SetFrameFilter([&](const RelayFrame& frame) {
    if (!frame.message) return true;
    if (auto* call = std::get_if<realtime::wire::Call>(frame.message)) {
      EXPECT_EQ(frame.direction, RelayFrame::Direction::ToRelay);
      EXPECT_EQ(frame.world, a.world.get());
      return NoteOf(*call) != 2;  // lost on its way to the relay: nobody hears it
    }
    if (auto* call = std::get_if<realtime::wire::CallFrom>(frame.message)) {
      EXPECT_EQ(frame.direction, RelayFrame::Direction::ToClient);
      seen.push_back(std::to_string(NoteOf(call->call)));
      return !(frame.world == b.world.get() && NoteOf(call->call) == 3);  // lost on its way to B
    }
    return true;
  });
  for (int n = 1; n <= 4; ++n) Note(a, id, n);
  StepAll(30);
  EXPECT_EQ(b.Lines("call"), (std::vector<std::string>{"call RpcNote 1 from 1", "call RpcNote 4 from 1"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "3", "4"}));
  relay_.SetFrameFilter({});
  Note(a, id, 5);
  StepAll(30);
  EXPECT_TRUE(b.Heard("call RpcNote 5 from 1")) << "an empty filter delivers everything";
}

TEST_F(InProcessRelayTools, ARestoredConnectionDeliversWhatTheSilenceHeldInOrder) {
  relay_.SetDefaultConditions({0.05, 0.03});
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  const int id = Setup(a, b);
  Note(a, id, 1);  // in flight when the link goes silent
  relay_.LoseConnection(*b.world);
  Note(a, id, 2), Note(a, id, 3);
  const int bid = b([] { return Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID(); });
  StepAll(60 * 5);
  EXPECT_TRUE(b.Lines("call").empty());
  EXPECT_EQ(View(a, bid), nullptr);
  relay_.RestoreConnection(*b.world);
  StepAll(60 * 10);  // well past the timeout: the link is open again
  EXPECT_EQ(b.Lines("call"),
            (std::vector<std::string>{"call RpcNote 1 from 1", "call RpcNote 2 from 1", "call RpcNote 3 from 1"}));
  EXPECT_NE(View(a, bid), nullptr);
  EXPECT_TRUE(b.Lines("connection failed").empty());
  EXPECT_TRUE(a.Lines("player left").empty());
  b([] { EXPECT_TRUE(Network::inRoom()); });
}

TEST_F(InProcessRelayTools, ARestoreAfterTheTimeoutLeavesTheLinkDropped) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Setup(a, b);
  relay_.LoseConnection(*b.world);
  StepAll(60 * 11);
  relay_.RestoreConnection(*b.world);
  StepAll(10);
  EXPECT_EQ(b.Lines("connection failed"), (std::vector<std::string>{"connection failed Timeout"}));
  EXPECT_TRUE(a.Heard("player left 2 (master here)"));
  b([] { EXPECT_FALSE(Network::connected()); });
}

struct OneWayCase {
  const char* name;
  double latency, latencyBack;
  int framesAToB, framesBToA;  // B's link only; A's has none
};

class InProcessRelayLatency : public InProcessRelayTools, public ::testing::WithParamInterface<OneWayCase> {};

TEST_P(InProcessRelayLatency, EachDirectionTakesItsOwnLatency) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  const int id = Setup(a, b);
  const int bid = b([] { return Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID(); });
  ASSERT_TRUE(StepUntil([&] { return View(a, bid) != nullptr; }));
  relay_.SetConditions(*b.world, {GetParam().latency, 0, GetParam().latencyBack});
  auto framesUntil = [&](Peer& listener, const std::string& line) {
    int frames = 0;
    while (!listener.Heard(line) && frames < 600) StepAll(), ++frames;
    return frames;
  };
  Note(a, id, 1);
  EXPECT_EQ(framesUntil(b, "call RpcNote 1 from 1"), GetParam().framesAToB);
  Note(b, bid, 2);
  EXPECT_EQ(framesUntil(a, "call RpcNote 2 from 2"), GetParam().framesBToA);
}

// Frames are stepped at 1/60 s; a frame sent in one step arrives in the first step at or past its due time.
INSTANTIATE_TEST_SUITE_P(Links, InProcessRelayLatency,
                         ::testing::Values(OneWayCase{"SameBothWays", 0.25, -1, 15, 15},
                                           OneWayCase{"SlowBack", 0.1, 0.5, 30, 6},
                                           OneWayCase{"SlowUp", 0.5, 0.1, 6, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace realtimetest
