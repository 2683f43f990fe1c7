// Deliveries and their ordering, on several clients through the in-process relay.

#include "tests/realtime/realtime_fixture.h"

namespace realtimetest {
namespace {

using realtime::Network;
using realtime::RpcTarget;

// Creates the three peers' common starting point, so that each test begins with a unit known on
// all of them.
class Deliveries : public RealtimeTest {
 protected:
  // Three clients in one room; A has instantiated one unit, whose id is returned.
  int Setup(Peer& a, Peer& b, Peer& c) {
    Connect(a), Connect(b), Connect(c);
    // The order of entering decides the actor numbers that the journals show: A is 1, B is 2 and C
    // is 3.
    Create(a, "arena");
    Join(b, "arena");
    Join(c, "arena");
    const int id = a([] { return Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID(); });
    // Waits for the unit's copies, without which B and C could not take calls to it. It is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(StepUntil([&] { return View(b, id) && View(c, id); }));
    return id;
  }
};

// What one target promises. The sender runs a call either inside the send or later through the
// relay, and with Others not at all.
struct DeliveryCase {
  RpcTarget target;
  bool runsInsideSend;
  bool runsOnSenderLater;
  bool reachesOthers;
  bool replayedToLateJoiner;
};

TEST_F(Deliveries, EachDeliveryOnSenderReceiversAndLateJoiners) {
  const DeliveryCase cases[] = {
      {RpcTarget::All, true, false, true, false},
      {RpcTarget::Others, false, false, true, false},
      {RpcTarget::AllBuffered, true, false, true, true},
      {RpcTarget::AllViaServer, false, true, true, false},
      {RpcTarget::AllBufferedViaServer, false, true, true, true},
  };
  // The delay keeps "inside the send" and "later" apart: an echo through the relay cannot be back
  // by the first check.
  relay_.SetDefaultConditions({0.05, 0});
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  const int id = Setup(a, b, c);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& k = cases[i];
    // The number makes each target's journal line unique, so the checks do not mix up the cases.
    const std::string line = "call RpcNote " + std::to_string(i) + " from 1";
    a([&] { ASSERT_TRUE(View(a, id)->RPC("RpcNote", k.target, i)); });
    EXPECT_EQ(a.Heard(line), k.runsInsideSend) << "inside the send";
    StepAll(30);
    EXPECT_EQ(a.Heard(line), k.runsInsideSend || k.runsOnSenderLater);
    EXPECT_EQ(b.Heard(line), k.reachesOthers);
    EXPECT_EQ(c.Heard(line), k.reachesOthers);
    // Catches a sender that runs its call directly and then again when the relay sends it back.
    EXPECT_EQ(std::count(a.journal.begin(), a.journal.end(), line), a.Heard(line) ? 1 : 0) << "once on the sender";
  }
  // D enters after the calls were made, so what it hears comes from the buffer: numbers 2 and 4,
  // the two buffered targets.
  Peer& d = AddPeer("d");
  Connect(d);
  Join(d, "arena");
  StepAll(30);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(d.Heard("call RpcNote " + std::to_string(i) + " from 1"), cases[i].replayedToLateJoiner) << i;
}

TEST_F(Deliveries, ParametersOfEveryTypeArriveIntact) {
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  const int id = Setup(a, b, c);
  // A negative number, a fraction, a text beyond ASCII and an enumerator, which arrives as its
  // number 2.
  a([&] { View(a, id)->RPC("RpcMixed", RpcTarget::Others, -7, 2.5f, true, std::string("héllo"), Color::Blue); });
  StepAll(5);
  EXPECT_TRUE(b.Heard("call RpcMixed -7 2.5 true héllo 2 from 1"));
}

TEST_F(Deliveries, CallsThatCannotBeSentAreRefusedWithoutRunning) {
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  const int id = Setup(a, b, c);
  a([&] {
    engine::LogCapture log;
    auto* view = View(a, id);
    EXPECT_FALSE(view->RPC("RpcMissing", RpcTarget::All, 1));
    EXPECT_FALSE(view->RPC("RpcNote", RpcTarget::All, engine::Value(std::int64_t{1} << 40)));
    EXPECT_FALSE(view->RPC("RpcNote", RpcTarget::All, std::string(5000, 'x')));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  });
  // With All the sender would run a valid call at once, so an empty journal shows that the refusal
  // comes before the local run.
  EXPECT_TRUE(a.Lines("call").empty());
}

TEST_F(Deliveries, OneSendersOrderHoldsUnderLatencyAndJitter) {
  // The second value is the jitter. At 0.12 it is larger than the gaps between calls sent
  // together, so they would overtake each other if the order were not kept.
  relay_.SetDefaultConditions({0.08, 0.12});
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  const int id = Setup(a, b, c);
  const RpcTarget mix[] = {RpcTarget::All, RpcTarget::Others, RpcTarget::AllViaServer, RpcTarget::AllBuffered,
                           RpcTarget::AllBufferedViaServer};
  std::vector<std::string> sent;
  for (int i = 0; i < 60; ++i) {
    a([&] { View(a, id)->RPC("RpcNote", mix[i % 5], i); });
    sent.push_back("call RpcNote " + std::to_string(i) + " from 1");
    // Stepping after each seventh call sends some calls in bunches and others apart.
    if (i % 7 == 0) StepAll();
  }
  ASSERT_TRUE(StepUntil([&] { return b.Lines("call").size() == 60 && c.Lines("call").size() == 60; }));
  // A is left out, because it runs All at once but its ViaServer calls after the echo, so its own
  // order differs.
  EXPECT_EQ(b.Lines("call"), sent);
  EXPECT_EQ(c.Lines("call"), sent);
}

TEST_F(Deliveries, ViaServerCallsRunInOneRelayOrderOnEveryClient) {
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  const int id = Setup(a, b, c);
  // Different distances to the relay, so each sender's own echo comes back at another time.
  relay_.SetConditions(*a.world, {0.02, 0.05});
  relay_.SetConditions(*b.world, {0.11, 0.03});
  relay_.SetConditions(*c.world, {0.06, 0.09});
  for (int i = 0; i < 40; ++i) {
    // B sends the numbers divisible by 3 and A the rest, while C just listens.
    Peer& sender = i % 3 == 0 ? b : a;
    sender([&] { View(sender, id)->RPC("RpcNote", i % 2 ? RpcTarget::AllViaServer : RpcTarget::AllBufferedViaServer, i); });
    if (i % 4 == 0) StepAll();
  }
  ASSERT_TRUE(StepUntil([&] { return a.Lines("call").size() == 40 && b.Lines("call").size() == 40 && c.Lines("call").size() == 40; }));
  // No fixed order is expected, as it depends on the delays; the three journals just have to
  // agree.
  EXPECT_EQ(a.Lines("call"), c.Lines("call"));
  EXPECT_EQ(b.Lines("call"), c.Lines("call"));
}

TEST_F(Deliveries, CallsMadeByAHandlerFollowTheCallOnEveryClient) {
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  const int id = Setup(a, b, c);
  a([&] { View(a, id)->RPC("RpcEcho", RpcTarget::All, 3); });
  EXPECT_EQ(a.Lines("call"), (std::vector<std::string>{"call RpcEcho 3 from 1", "call RpcNote 30 from 1"}))
      << "the handler's own call runs inside it";
  StepAll(5);
  // Each receiver runs the handler, which sends again from there; A's own follow-up comes after.
  const auto heard = b.Lines("call");
  // Guards the three-line range taken below; C's note may come after it.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3),
            (std::vector<std::string>{"call RpcEcho 3 from 1", "call RpcNote 30 from 2", "call RpcNote 30 from 1"}));
  EXPECT_TRUE(b.Heard("call RpcNote 30 from 3"));
}

TEST_F(Deliveries, HandlersSeeTheSenderTheRelayStamped) {
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  const int id = Setup(a, b, c);
  // The sender is not among the parameters, so the number in the journal comes with the delivery.
  b([&] { View(b, id)->RPC("RpcNote", RpcTarget::Others, 5); });
  c([&] { View(c, id)->RPC("RpcNote", RpcTarget::Others, 6); });
  StepAll(5);
  EXPECT_TRUE(a.Heard("call RpcNote 5 from 2"));
  EXPECT_TRUE(a.Heard("call RpcNote 6 from 3"));
  EXPECT_TRUE(b.Heard("call RpcNote 6 from 3"));
}

}  // namespace
}  // namespace realtimetest
