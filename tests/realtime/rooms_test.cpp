// Lobbies, rooms, the master client, objects and connections, on several clients.

#include "platform/realtime/wire.h"
#include "tests/realtime/realtime_fixture.h"

namespace realtimetest {
namespace {

using realtime::LobbyType;
using realtime::Network;
using realtime::RpcTarget;
using realtime::TypedLobby;

// Lobbies, rooms, the master and the connection, with several clients on one relay.
using RoomsAndConnections = RealtimeTest;

// The rooms are created in this lobby and the seeker names the same one, since a random join with
// a filter looks in the lobby it is given.
const TypedLobby kRanked("rankedLobby", LobbyType::SqlLobby);

// The rank is both set as C0 and listed for the lobby, because the filters of the random joins
// refer to it by that name.
realtime::RoomOptions Ranked(int rank, int maxPlayers = 2) {
  realtime::RoomOptions o;
  o.maxPlayers = maxPlayers;
  o.customRoomProperties["C0"] = rank;
  o.customRoomPropertiesForLobby = {"C0"};
  return o;
}

TEST_F(RoomsAndConnections, ConnectingJoinsTheDefaultLobbyWhenAsked) {
  Peer& a = AddPeer("a");
  Connect(a);
  // The empty text selects the whole journal, so this also pins that the connection is reported
  // before the lobby and that nothing else is.
  EXPECT_EQ(a.Lines(""), (std::vector<std::string>{"connected", "joined lobby "}));
  a([] {
    EXPECT_TRUE(Network::connected());
    EXPECT_TRUE(Network::lobby().IsDefault());
    EXPECT_FALSE(Network::inRoom());
  });
}

// Four rooms differ in rank, player limit and open flag, and one seeker tries each filter in turn.
// It goes back to the lobby after every successful join, so each case starts from the same place.
TEST_F(RoomsAndConnections, RandomJoinHonoursTheFilterTheLimitAndTheOpenFlag) {
  Peer &r5 = AddPeer("r5"), &r20 = AddPeer("r20"), &r21 = AddPeer("r21"), &closed = AddPeer("closed");
  Peer& seeker = AddPeer("seeker");
  for (Peer* p : {&r5, &r20, &r21, &closed, &seeker}) Connect(*p);
  auto makeRoom = [&](Peer& p, const std::string& name, realtime::RoomOptions o) {
    p([&] { ASSERT_TRUE(Network::CreateRoom(name, o, kRanked)); });
    ASSERT_TRUE(StepUntil([&] { return p([] { return Network::inRoom(); }); }));
  };
  makeRoom(r5, "five", Ranked(5));
  makeRoom(r21, "twenty-one-of-three", Ranked(21, 3));
  realtime::RoomOptions shut = Ranked(19);
  shut.isOpen = false;
  makeRoom(closed, "closed", shut);
  // Made last, so a relay that ignored the open flag or the limit would have "closed" and
  // "twenty-one-of-three" to choose from before it.
  makeRoom(r20, "twenty", Ranked(20));

  struct Case {
    const char* filter;
    // The limit a room must have to match. 0 accepts any limit: with it the seeker finds "five",
    // whose limit is 2.
    int maxPlayers;
    const char* expect;  // the room joined, or "" for a failed join
  };
  const Case cases[] = {
      {"C0 BETWEEN 18 AND 22", 2, "twenty"},         // 19 is closed, 21 has another limit
      {"C0 BETWEEN 18 AND 22", 3, "twenty-one-of-three"},
      {"C0 BETWEEN 0 AND 5", 0, "five"},
      {"C0 BETWEEN 41 AND 50", 2, ""},
      {"C0 >= 5 AND NOT (C0 = 5)", 2, "twenty"},
      {"C1 = 3", 2, ""},                             // a property the rooms do not list
      {"C0 BETWEEN", 2, ""},                         // malformed: refused by the relay
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.filter);
    seeker.journal.clear();
    seeker([&] {
      // True means only that the request was accepted for sending. Even the malformed filter gets
      // that far, and its refusal arrives later as a failed random join.
      ASSERT_TRUE(Network::JoinRandomRoom({}, k.maxPlayers, realtime::MatchmakingMode::FillRoom, kRanked, k.filter));
    });
    // Waits for either outcome, so a wrong result shows in the checks below and not as a wait that
    // runs out.
    ASSERT_TRUE(StepUntil([&] { return !seeker.Lines("joined room").empty() || !seeker.Lines("random join failed").empty(); }));
    // Looks at the first character: an empty expectation begins with the terminating zero and
    // takes the failure branch.
    if (*k.expect) {
      EXPECT_TRUE(seeker.Heard(std::string("joined room ") + k.expect));
      seeker([] { Network::LeaveRoom(); });
      // The next request is made from the lobby, so the leave has to be complete before the loop
      // goes on.
      ASSERT_TRUE(StepUntil([&] { return seeker([] { return Network::insideLobby(); }); }));
    } else {
      EXPECT_EQ(seeker.Lines("joined room").size(), 0u);
      seeker([] { EXPECT_TRUE(Network::insideLobby()) << "a failed join stays in the lobby"; });
    }
  }
  // The last two cases fail to join, so the seeker is in no room here and room() gives null.
  EXPECT_EQ(seeker([] { return Network::room(); }), nullptr);
  r20([] {
    EXPECT_EQ(Network::room()->customProperties().at("C0"), engine::Value(20));
    EXPECT_EQ(Network::room()->propertiesListedInLobby(), std::vector<std::string>{"C0"});
  });
}

TEST_F(RoomsAndConnections, ClientsOfAnotherVersionNeverMeet) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Connect(a, "34.ZUNT");
  Connect(b, "33.ZUNT");
  Create(a, "arena");
  // The name is right and the room is open; only the version string differs. The answer must be
  // the same as for a room that does not exist.
  b([] { Network::JoinRoom("arena"); });
  ASSERT_TRUE(StepUntil([&] { return !b.Lines("join failed").empty(); }));
  // The journal holds error codes as numbers, so the expected line is built from the enum's value.
  EXPECT_TRUE(b.Heard("join failed " + std::to_string(static_cast<int>(realtime::ErrorCode::RoomNotFound))));
}

TEST_F(RoomsAndConnections, ATakenRoomNameFailsTheCreation) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Connect(a), Connect(b);
  Create(a, "arena");
  b([] { Network::CreateRoom("arena", {}); });
  ASSERT_TRUE(StepUntil([&] { return !b.Lines("create failed").empty(); }));
  EXPECT_TRUE(b.Heard("create failed " + std::to_string(static_cast<int>(realtime::ErrorCode::RoomNameTaken))));
  // A refused creation must leave the client where it was, ready to try another name.
  b([] { EXPECT_TRUE(Network::insideLobby()); });
}

// A lobby is joined from outside a room only: asked from inside one, the client refuses with an
// error and stays where it is, online and in an offline room alike.
TEST_F(RoomsAndConnections, JoiningALobbyInsideARoomIsRefusedWithALoggedError) {
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "relay");
    // The names differ because the first round's peer is still there in the second round.
    Peer& a = AddPeer(offline ? "offline" : "online");
    if (offline) {
      a([] {
        // Offline mode has to be set before ConnectUsingSettings, which otherwise would go to the
        // relay.
        Network::SetOfflineMode(true);
        Network::SetAutoJoinLobby(true);
        Network::ConnectUsingSettings("34.ZUNT");
      });
      ASSERT_TRUE(StepUntil([&] { return a([] { return Network::insideLobby(); }); }));
    } else {
      Connect(a);
    }
    Create(a, "room");
    a.journal.clear();
    a([] {
      engine::LogCapture log;
      EXPECT_FALSE(Network::JoinLobby(realtime::TypedLobby("rankedLobby", realtime::LobbyType::SqlLobby)));
      EXPECT_FALSE(Network::JoinLobby());
      // One error for each refused call, the named lobby and the default one. The capture covers
      // just this block, so errors logged elsewhere in the test do not count.
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot join a lobby while"));
    });
    // Gives a join that was sent in spite of the refusal time to be answered; without these frames
    // the empty journal below would prove little.
    StepAll(10);
    EXPECT_TRUE(a.Lines("joined lobby").empty());
    a([] {
      EXPECT_TRUE(Network::inRoom());
      EXPECT_NE(Network::lobby().name, "rankedLobby");
    });
  }
}

TEST_F(RoomsAndConnections, AFullOrClosedRoomRefusesJoiners) {
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  Connect(a), Connect(b), Connect(c);
  realtime::RoomOptions two;
  two.maxPlayers = 2;
  // With a limit of two, b takes the last place, so c is refused as a third player while the room
  // is still open.
  Create(a, "pair", two);
  Join(b, "pair");
  c([] { Network::JoinRoom("pair"); });
  ASSERT_TRUE(StepUntil([&] { return !c.Lines("join failed").empty(); }));
  EXPECT_TRUE(c.Heard("join failed " + std::to_string(static_cast<int>(realtime::ErrorCode::RoomFull))));

  // With b gone the room has one player of two, so the next refusal can only come from the closed
  // flag and not from the limit.
  b([] { Network::LeaveRoom(); });
  a([] { Network::room()->SetOpen(false); });
  // Both the leave and the close must reach the relay before c asks again, or c could still meet a
  // full or an open room.
  StepAll(5);
  // The first refusal is still in the journal and would end the next wait at once.
  c.journal.clear();
  c([] { Network::JoinRoom("pair"); });
  ASSERT_TRUE(StepUntil([&] { return !c.Lines("join failed").empty(); }));
  EXPECT_TRUE(c.Heard("join failed " + std::to_string(static_cast<int>(realtime::ErrorCode::RoomClosed))));
}

// The relay's word of a close comes after its word of every join it took before the close, so a
// client that waits for it knows everyone who got in.
TEST_F(RoomsAndConnections, ACloseIsConfirmedOnlyAfterTheJoinsTheRelayTookBeforeIt) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  // Only a's way to the relay is slow; the way back takes 0.05. That lets b's later join overtake
  // a's close, while the relay's word of both comes back to a quickly.
  relay_.SetConditions(*a.world, {.latency = 1.0, .latencyBack = 0.05});
  Connect(a), Connect(b);
  Create(a, "arena");
  a([] {
    // The room keeps two answers: isOpen follows the client's own request at once, and
    // isOpenAtRelay changes only when the relay's word arrives.
    Network::room()->SetOpen(false);
    EXPECT_FALSE(Network::room()->isOpen()) << "the own view changes at once";
    EXPECT_TRUE(Network::room()->isOpenAtRelay());
  });
  // The close is on its way for a second; the join gets there first.
  Join(b, "arena");
  b([] { EXPECT_TRUE(Network::room()->isOpenAtRelay()) << "the room was open when it was joined"; });
  ASSERT_TRUE(StepUntil([&] { return a([] { return !Network::room()->isOpenAtRelay(); }); }));
  // Checked without another step: b's arrival must already be in the journal at the moment the
  // close is confirmed.
  EXPECT_TRUE(a.Heard("player connected 2"));
  a([] { EXPECT_EQ(Network::room()->playerCount(), 2); });
  // The player who did not ask for the close hears of it as well, and for it both answers end up
  // the same.
  ASSERT_TRUE(StepUntil([&] { return b([] { return !Network::room()->isOpenAtRelay(); }); }));
  b([] { EXPECT_FALSE(Network::room()->isOpen()); });
}

TEST_F(RoomsAndConnections, TheBufferIsReplayedAfterTheJoinersOwnRoomJoinedCallback) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Connect(a), Connect(b);
  Create(a, "arena");
  // Three calls with three fates for a later joiner: 1 and 3 are buffered and replayed, 2 goes
  // only to those present and is lost to b.
  const int id = a([] {
    auto* view = Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>();
    view->RPC("RpcNote", RpcTarget::AllBuffered, 1);         // like "AllocatePlayer"
    view->RPC("RpcNote", RpcTarget::Others, 2);              // like "RpcSetHeroModel": not kept
    view->RPC("RpcNote", RpcTarget::AllBufferedViaServer, 3);  // like "RPCChangeHp"
    return view->viewID();
  });
  // All of it must be at the relay before b joins. Otherwise the unbuffered call 2 could reach b
  // live and the journal below would not hold.
  StepAll(5);
  Join(b, "arena");
  StepAll(2);
  // The whole journal is compared, so the order counts: b's own join first, then the object, then
  // the calls made on it, since a call needs its view to exist.
  EXPECT_EQ(b.journal, (std::vector<std::string>{"connected", "joined lobby ", "joined room arena",
                                                 "instantiated " + std::to_string(id) + " owner 1 from 1",
                                                 "call RpcNote 1 from 1", "call RpcNote 3 from 1"}));
  EXPECT_TRUE(a.Heard("player connected 2"));
  a([&] { EXPECT_TRUE(View(a, id)->isMine()); });
  b([&] { EXPECT_FALSE(View(b, id)->isMine()); });
}

TEST_F(RoomsAndConnections, TheMasterHandsOverBeforeThePlayerLeftCallback) {
  Peer &a = AddPeer("a"), &b = AddPeer("b"), &c = AddPeer("c");
  Connect(a), Connect(b), Connect(c);
  Create(a, "arena");
  Join(b, "arena");
  Join(c, "arena");
  EXPECT_TRUE(a([] { return Network::isMasterClient(); }));
  // Drops the connecting and joining lines, so the exact journals below hold only what a's leave
  // caused.
  b.journal.clear(), c.journal.clear();
  a([] { Network::LeaveRoom(); });
  ASSERT_TRUE(StepUntil([&] { return !b.Lines("player left").empty() && !c.Lines("player left").empty(); }));
  // The "(master here)" ending shows what b knew while the callback ran: it was already the
  // master. c hears the same two events without that ending.
  EXPECT_EQ(b.journal, (std::vector<std::string>{"master is 2", "player left 1 (master here)"}));
  EXPECT_EQ(c.journal, (std::vector<std::string>{"master is 2", "player left 1"}));
  EXPECT_TRUE(b([] { return Network::isMasterClient() && Network::room()->playerCount() == 2; }));

  // Only the master hands its role on.
  c([] { EXPECT_FALSE(Network::SetMasterClient(*Network::player())); });
  // Actor numbers stay with their players: c is still 3 although only two are left in the room.
  b([] { EXPECT_TRUE(Network::SetMasterClient(*Network::room()->GetPlayer(3))); });
  ASSERT_TRUE(StepUntil([&] { return c([] { return Network::isMasterClient(); }); }));
  EXPECT_TRUE(b.Heard("master is 3"));
  EXPECT_FALSE(b([] { return Network::isMasterClient(); }));
}

// Runs once with the clean-up turned off and once with it on, and checks both the players present
// and one who joins after the owner has left.
TEST_F(RoomsAndConnections, ALeaversObjectsAreKeptWhenTheSettingSaysSo) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    // Ends the clients of the previous round. References to them are gone with it, which is why
    // the peers are declared anew inside the loop.
    peers_.clear();
    Peer &a = AddPeer("a"), &b = AddPeer("b");
    // Set only on a, who creates the room, while the object belongs to b. It is thus the creator's
    // setting that decides about every player's objects.
    a([&] { Network::SetAutoCleanUpPlayerObjects(!keep); });
    Connect(a), Connect(b);
    Create(a, keep ? "keep" : "clean");
    Join(b, keep ? "keep" : "clean");
    const int id = b([] {
      auto* view = Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>();
      view->RPC("RpcNote", RpcTarget::AllBuffered, 7);
      return view->viewID();
    });
    // The object must have reached a first; in the round that cleans up, a view that was never
    // there would look the same as one removed.
    ASSERT_TRUE(StepUntil([&] { return View(a, id) != nullptr; }));
    b([] { Network::LeaveRoom(); });
    ASSERT_TRUE(StepUntil([&] { return !a.Lines("player left").empty(); }));
    StepAll(2);
    EXPECT_EQ(View(a, id) != nullptr, keep);
    if (keep) a([&] { EXPECT_TRUE(View(a, id)->isMine()) << "the master controls a leaver's object"; });
    // A later joiner sees the kept object and its buffered calls, or nothing of them.
    Peer& c = AddPeer("c");
    Connect(c);
    Join(c, keep ? "keep" : "clean");
    StepAll(3);
    EXPECT_EQ(View(c, id) != nullptr, keep);
    // The replayed call still carries actor 2, the player who made it, although that player is
    // gone.
    EXPECT_EQ(c.Heard("call RpcNote 7 from 2"), keep);
  }
}

TEST_F(RoomsAndConnections, NetworkDestroyRemovesTheObjectEverywhere) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Connect(a), Connect(b);
  Create(a, "arena");
  Join(b, "arena");
  const int id = a([] { return Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID(); });
  ASSERT_TRUE(StepUntil([&] { return View(b, id) != nullptr; }));
  b([&] {
    engine::LogCapture log;
    // b is neither the owner nor the master, so its own client turns the request down and the
    // object stays.
    EXPECT_FALSE(Network::Destroy(&View(b, id)->gameObject())) << "not the owner";
  });
  a([&] { EXPECT_TRUE(Network::Destroy(&View(a, id)->gameObject())); });
  ASSERT_TRUE(StepUntil([&] { return View(b, id) == nullptr; }));
  // A joiner is sent what the relay has kept, so it shows whether the destroy also took the
  // instantiation out of the buffer.
  Peer& c = AddPeer("c");
  Connect(c);
  Join(c, "arena");
  StepAll(3);
  EXPECT_EQ(View(c, id), nullptr) << "gone from the buffer too";
}

TEST_F(RoomsAndConnections, SceneViewsGetTheSameIdsOnEveryClient) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  for (Peer* p : {&a, &b}) {
    // The scene's builder is stored and may run after this turn of the loop, so it holds a copy of
    // the pointer and not a reference to the loop's variables.
    auto* journal = &p->journal;
    (*p)([&] {
      engine::SceneManager::RegisterScene("Battle", [journal](engine::Scene&) {
        // Both clients create the same objects in the same order.
        for (const char* name : {"MatchFSM", "EmojiHandler", "DeckManager"}) {
          auto& go = engine::GameObject::Create(name);
          go.AddComponent<realtime::NetworkView>();
          go.AddComponent<Probe>().journal = journal;
        }
      });
      engine::SceneManager::LoadScene("Battle");
    });
  }
  StepAll(2);
  for (const char* name : {"MatchFSM", "EmojiHandler", "DeckManager"}) {
    // Neither client has connected yet, so each world worked out these ids alone. They have to
    // agree, because a call names its target by view id.
    const int ia = a([&] { return engine::GameObject::Find(name)->GetComponent<realtime::NetworkView>()->viewID(); });
    const int ib = b([&] { return engine::GameObject::Find(name)->GetComponent<realtime::NetworkView>()->viewID(); });
    EXPECT_GT(ia, 0);
    EXPECT_EQ(ia, ib) << name;
  }
  // The scene change took the listeners; the scene's probes hear calls.
  a([] {
    Network::SetAutoJoinLobby(true);
    Network::ConnectUsingSettings("34.ZUNT");
  });
  b([] {
    Network::SetAutoJoinLobby(true);
    Network::ConnectUsingSettings("34.ZUNT");
  });
  // These waits ask Network for its state; the listeners that would have written the lobby and
  // room lines went with the old scene.
  ASSERT_TRUE(StepUntil([&] { return a([] { return Network::insideLobby(); }) && b([] { return Network::insideLobby(); }); }));
  a([] { Network::CreateRoom("battle", {}); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return Network::inRoom(); }); }));
  b([] { Network::JoinRoom("battle"); });
  ASSERT_TRUE(StepUntil([&] { return b([] { return Network::inRoom(); }); }));
  a([] {
    auto* fsm = engine::GameObject::Find("DeckManager")->GetComponent<realtime::NetworkView>();
    EXPECT_TRUE(fsm->isMine()) << "the master controls the scene's views";
    // The call can find b's DeckManager only because both clients gave that view the same id.
    fsm->RPC("RpcNote", RpcTarget::AllBuffered, 4);
  });
  ASSERT_TRUE(StepUntil([&] { return b.Heard("call RpcNote 4 from 1"); }));
  b([] { EXPECT_FALSE(engine::GameObject::Find("DeckManager")->GetComponent<realtime::NetworkView>()->isMine()); });
}

TEST_F(RoomsAndConnections, ALostConnectionIsNoticedOnBothEndsAfterTheTimeout) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Connect(a), Connect(b);
  Create(a, "arena");
  Join(b, "arena");
  b.journal.clear();
  // Nothing arrives any more, but neither side is told, unlike a disconnect. Only the timeout can
  // reveal it.
  relay_.LoseConnection(*b.world);
  StepAll(60);  // one second of silence: nobody knows yet
  EXPECT_TRUE(b([] { return Network::inRoom(); }));
  EXPECT_TRUE(a.Lines("player left").empty());
  // At 60 frames a second this allows up to twelve seconds for the timeout.
  ASSERT_TRUE(StepUntil([&] { return !b.Lines("disconnected").empty(); }, 60 * 12));
  EXPECT_EQ(b.journal, (std::vector<std::string>{"connection failed Timeout", "disconnected"}));
  // The relay runs its own timeout on b, and it must come within five frames of the client's.
  EXPECT_TRUE(StepUntil([&] { return a.Heard("player left 2 (master here)"); }, 5));
  b([] { EXPECT_FALSE(Network::connected()); });
  // A client that timed out must be able to connect again without being made anew.
  Connect(b);  // and back again
}

TEST_F(RoomsAndConnections, TheRelayDroppingAClientIsReported) {
  relay_.SetDefaultConditions({0.05, 0});
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Connect(a), Connect(b);
  Create(a, "arena");
  Join(b, "arena");
  a.journal.clear();
  // The relay ends this connection itself, so a is given DisconnectByServer as the cause, where a
  // silent link gives Timeout.
  relay_.Disconnect(*a.world);
  ASSERT_TRUE(StepUntil([&] { return !a.Lines("disconnected").empty(); }));
  EXPECT_EQ(a.journal, (std::vector<std::string>{"connection failed DisconnectByServer", "disconnected"}));
  // To the others a dropped client is like one that left: the role passes on to b.
  ASSERT_TRUE(StepUntil([&] { return b.Heard("master is 2"); }));
}

TEST_F(RoomsAndConnections, OwnDisconnectReportsTheLeaveAndTheDisconnect) {
  Peer& a = AddPeer("a");
  Connect(a);
  Create(a, "arena");
  a.journal.clear();
  a([] { Network::Disconnect(); });
  EXPECT_TRUE(a.journal.empty()) << "callbacks come between frames";
  StepAll(2);
  // A disconnect of the client's own choice reports leaving the room first, and no failed
  // connection, unlike a timeout or a drop by the relay.
  EXPECT_EQ(a.journal, (std::vector<std::string>{"left room", "disconnected"}));
}

TEST_F(RoomsAndConnections, OfflineRoomsNeedNoServer) {
  Peer& a = AddPeer("a");
  a([] {
    Network::SetOfflineMode(true);
    Network::SetAutoJoinLobby(true);
    Network::ConnectUsingSettings("34.ZUNT");
  });
  ASSERT_TRUE(StepUntil([&] { return a([] { return Network::insideLobby(); }); }));
  realtime::RoomOptions single;
  single.maxPlayers = 1;
  // A closed room still takes its creator; the flag only concerns those who would join.
  single.isOpen = false;
  // The name is left empty and the room gets one of its own, as checked below.
  a([&] { Network::CreateRoom("", single); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return Network::inRoom(); }); }));
  a([] {
    EXPECT_TRUE(Network::isMasterClient());
    EXPECT_EQ(Network::room()->maxPlayers(), 1);
    EXPECT_FALSE(Network::room()->name().empty());
    auto* view = Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>();
    EXPECT_TRUE(view->isMine());
    // AllViaServer normally goes through the relay and back. Offline it must still be delivered,
    // with the local player as sender 1.
    view->RPC("RpcNote", RpcTarget::AllViaServer, 9);
  });
  ASSERT_TRUE(StepUntil([&] { return a.Heard("call RpcNote 9 from 1"); }));
}

TEST_F(RoomsAndConnections, NothingIsSentOutsideARoom) {
  Peer& a = AddPeer("a");
  Connect(a);
  a([] {
    engine::LogCapture log;
    // Null is the failure result here, so a caller has to check it before using the object.
    EXPECT_EQ(Network::Instantiate("Net/Unit"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "outside a room"));
  });
  Create(a, "arena");
  a([] {
    engine::LogCapture log;
    EXPECT_EQ(Network::Instantiate("Net/Missing"), nullptr);
    EXPECT_EQ(Network::Instantiate("../../etc/passwd"), nullptr);
    // At least one error for each of the two refused names; the number of lines each writes is
    // left open.
    EXPECT_GE(log.Count(engine::LogLevel::Error), 2);
  });
}

// A client that speaks the wire directly, as a modified or broken game could.
struct RawClient {
  std::unique_ptr<realtime::Transport> link;
  std::vector<realtime::TransportEvent> got;
  // Encoding must succeed, so what the relay objects to is the message's meaning and not its form.
  // Bytes that are no message at all go through link directly.
  void Send(const realtime::wire::Message& m) {
    realtime::wire::Bytes bytes;
    ASSERT_TRUE(realtime::wire::Encode(m, bytes));
    link->Send(bytes);
  }
};

TEST_F(RoomsAndConnections, TheRelayDropsCallsFromClientsOutsideTheRoomAndForgedRelayFrames) {
  Peer &a = AddPeer("a"), &b = AddPeer("b");
  Connect(a), Connect(b);
  Create(a, "arena");
  Join(b, "arena");
  const int id = a([] { return Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID(); });
  StepAll(3);

  Peer& rogue = AddPeer("rogue");
  RawClient raw;
  rogue([&] {
    // Factory() returns the function that makes a transport and the second pair of parentheses
    // calls it. The rogue peer's own Network is not used.
    raw.link = relay_.Factory()();
    raw.link->Open();
  });
  // Lets the link come up before frames are sent on it.
  StepAll();
  // The relay logs in whichever world polls it.
  std::vector<std::unique_ptr<engine::LogCapture>> captures;
  // One capture for each world, in the order the peers were added, so captures[0] belongs to a.
  for (auto& p : peers_) (*p)([&] { captures.push_back(std::make_unique<engine::LogCapture>()); });
  auto logged = [&](const std::string& text) {
    for (auto& c : captures)
      if (c->Contains(engine::LogLevel::Warning, text)) return true;
    return false;
  };
  rogue([&] {
    using namespace realtime::wire;
    raw.Send(Hello{kProtocolVersion, "34.ZUNT", "rogue"});
    // Frames are handled in the order sent, so this one arrives while the rogue is still outside
    // the room that it joins further down.
    raw.Send(Call{id, RpcTarget::All, "RpcNote", {engine::Value(66)}});                    // not in a room
    raw.Send(CallFrom{1, Call{id, RpcTarget::All, "RpcNote", {engine::Value(67)}}});        // posing as the relay
    raw.Send(Instantiated{1, Instantiate{"Net/Unit", {}, {}, 0, {100002}}});
    raw.Send(JoinRoom{"arena"});
    // In the room now, but view ids of another player's range are refused.
    raw.Send(Instantiate{"Net/Unit", {}, {}, 0, {100050}});
    // The one call that is in order: the rogue is a member by now and may call on a's object. It
    // must arrive as coming from actor 3.
    raw.Send(Call{id, RpcTarget::Others, "RpcNote", {engine::Value(68)}});
    // The relay passes this call and the next one on, as the view exists. It is the receiving
    // client that finds no such handler, or arguments that do not fit, and logs the error.
    raw.Send(Call{id, RpcTarget::Others, "RpcUnknown", {}});
    raw.Send(Call{id, RpcTarget::Others, "RpcNote", {engine::Value("not an int")}});
    raw.Send(Call{424242, RpcTarget::Others, "RpcNote", {engine::Value(69)}});
    raw.link->Send({0xff, 0x00, 0x01});
  });
  StepAll(3);
  // Looked up in a's own world, because these two errors come from the receiving client; the
  // relay's warnings may be in any capture.
  EXPECT_TRUE(captures[0]->Contains(engine::LogLevel::Error, "has no handler of that name"));
  EXPECT_TRUE(captures[0]->Contains(engine::LogLevel::Error, "do not fit"));
  EXPECT_TRUE(logged("from a client that is not in a room"));
  EXPECT_TRUE(logged("only the relay sends those"));
  EXPECT_TRUE(logged("not the sender's to use"));
  EXPECT_TRUE(logged("that is not in the room"));
  EXPECT_TRUE(logged("bad frame"));
  for (Peer* p : {&a, &b}) {
    EXPECT_FALSE(p->Heard("call RpcNote 66 from 1"));
    EXPECT_FALSE(p->Heard("call RpcNote 67 from 1"));
    EXPECT_TRUE(p->Heard("call RpcNote 68 from 3")) << "stamped with the rogue's own actor number";
    EXPECT_FALSE(p->Heard("call RpcNote 69 from 3"));
  }
  // Had the relay accepted the instantiation, the object would exist at b under this id.
  EXPECT_EQ(View(b, 100050), nullptr);
}

}  // namespace
}  // namespace realtimetest

namespace realtimetest {
namespace {

// A relay that answers with garbage before it says welcome.
class GarbageTransport final : public realtime::Transport {
 public:
  // Queues the connection, five bad frames and one good welcome in one go. The welcome comes last,
  // so being connected afterwards proves that the client went on reading past the others.
  void Open() override {
    using namespace realtime::wire;
    m_queue.push_back({realtime::TransportEvent::Kind::Connected, {}, realtime::DisconnectCause::None});
    auto frame = [&](std::vector<std::uint8_t> bytes) {
      m_queue.push_back({realtime::TransportEvent::Kind::Frame, std::move(bytes), realtime::DisconnectCause::None});
    };
    frame({});                               // empty
    frame({77, 1, 2, 3});                    // unknown kind
    Bytes call;
    Encode(CallFrom{1, Call{5, realtime::RpcTarget::All, "RpcNote", {engine::Value(1)}}}, call);
    // One byte short of a well-formed call, so decoding has to notice the end of the data.
    call.pop_back();                         // truncated
    frame(call);
    Bytes hello;
    Encode(Hello{kProtocolVersion, "x", "y"}, hello);
    // Well-formed, but of a kind that only clients send; the direction has to be checked as well
    // as the form.
    frame(hello);                            // a client's frame
    // One byte over the largest frame allowed.
    frame(std::vector<std::uint8_t>(realtime::kMaxFrameSize + 1, 13));  // oversize
    Bytes welcome;
    Encode(Welcome{}, welcome);
    frame(welcome);
  }
  void Send(realtime::wire::Bytes) override {}
  // Hands the queue over once. It is cleared because its events have been moved from and must not
  // be delivered again.
  void Poll(std::vector<realtime::TransportEvent>& out) override {
    for (auto& e : m_queue) out.push_back(std::move(e));
    m_queue.clear();
  }
  void Close() override {}

 private:
  std::vector<realtime::TransportEvent> m_queue;
};

TEST_F(RoomsAndConnections, BadFramesFromTheRelayAreDroppedWithALogLine) {
  Peer& a = AddPeer("a");
  a([&] {
    engine::LogCapture log;
    realtime::Network::UseTransport([] { return std::make_unique<GarbageTransport>(); });
    realtime::Network::ConnectUsingSettings("34.ZUNT");
    // Stepped inside the block so that the log capture is alive while the frames are read.
    a.world->StepFrames(2);
    // One line for each bad frame: empty, unknown kind, truncated, a client's frame and oversize.
    // Only lines that begin with this text count.
    EXPECT_EQ(std::count_if(log.Entries().begin(), log.Entries().end(),
                            [](const engine::LogEntry& e) { return e.text.find("realtime: dropped a") == 0; }),
              5);
    EXPECT_TRUE(realtime::Network::connected()) << "the good frame after them still counts";
  });
  EXPECT_EQ(a.journal, std::vector<std::string>{"connected"});
}

}  // namespace
}  // namespace realtimetest

namespace realtimetest {
namespace {

// A relay the test speaks for: it says welcome, then delivers what the test gives it.
class ScriptedRelay final : public realtime::Transport {
 public:
  // The feed is shared with the test, because Network owns the transport and the test needs a way
  // to add frames after handing it over.
  explicit ScriptedRelay(std::shared_ptr<std::vector<realtime::TransportEvent>> feed) : m_feed(std::move(feed)) {}
  void Open() override {
    m_feed->push_back({realtime::TransportEvent::Kind::Connected, {}, realtime::DisconnectCause::None});
    // Queued behind the Connected event, as a frame makes sense only on an open link.
    Give(*m_feed, realtime::wire::Welcome{});
  }
  void Send(realtime::wire::Bytes) override {}
  void Poll(std::vector<realtime::TransportEvent>& out) override {
    for (auto& e : *m_feed) out.push_back(std::move(e));
    m_feed->clear();
  }
  void Close() override {}
  // Static and given the feed, so the test can call it without reaching the transport.
  static void Give(std::vector<realtime::TransportEvent>& feed, const realtime::wire::Message& m) {
    realtime::wire::Bytes bytes;
    realtime::wire::Encode(m, bytes);
    feed.push_back({realtime::TransportEvent::Kind::Frame, std::move(bytes), realtime::DisconnectCause::None});
  }

 private:
  std::shared_ptr<std::vector<realtime::TransportEvent>> m_feed;
};

// The client makes its objects' view ids from its actor number: one outside what a relay gives
// would make ids that do not fit 32 bits.
TEST_F(RoomsAndConnections, ARoomJoinWithAnActorNumberNoRelayGivesIsDropped) {
  struct Case {
    const char* name;
    int actor;
    bool joins;
  };
  // Both ends of the valid range are taken, and so are their neighbours just outside, 0 and
  // kMaxActorNumber + 1.
  const Case cases[] = {{"TheFirst", 1, true},          {"TheLast", realtime::kMaxActorNumber, true},
                        {"Zero", 0, false},             {"Negative", -16777214, false},
                        {"PastTheLast", realtime::kMaxActorNumber + 1, false}, {"TheLargest", 2147483647, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    peers_.clear();
    Peer& a = AddPeer("a");
    auto feed = std::make_shared<std::vector<realtime::TransportEvent>>();
    a([&] {
      Network::UseTransport([feed] { return std::make_unique<ScriptedRelay>(feed); });
      Network::ConnectUsingSettings("34.ZUNT");
    });
    // Connected means that the welcome was read; the join below is asked for after that.
    ASSERT_TRUE(StepUntil([&] { return a([] { return Network::connected(); }); }));
    // The request goes nowhere, since Send does nothing, but the client now waits for the answer
    // that the test writes by hand.
    a([] { ASSERT_TRUE(Network::JoinRoom("arena")); });
    realtime::wire::JoinedRoom joined;
    joined.room.name = "arena";
    joined.localActor = k.actor;
    // The actor is also the master and the only player listed, so the answer is consistent and its
    // number is the only thing that can be wrong.
    joined.master = k.actor;
    joined.players = {{k.actor, "a"}};
    ScriptedRelay::Give(*feed, joined);
    a([&] {
      engine::LogCapture log;
      a.world->StepFrames(2);
      EXPECT_EQ(Network::inRoom(), k.joins);
      // The warning must appear exactly when the join is dropped: none for a valid number, and no
      // silent refusal of another.
      EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "realtime: dropped a room join with the actor number"), !k.joins);
      if (k.joins) {
        auto* unit = Network::Instantiate("Net/Unit");
        ASSERT_NE(unit, nullptr);
        // The first id in the actor's own block, so for actor 1 it is kViewIdsPerActor + 1. With
        // the last actor number it shows that the product still fits an int.
        EXPECT_EQ(unit->GetComponent<realtime::NetworkView>()->viewID(), k.actor * realtime::kViewIdsPerActor + 1);
      }
    });
  }
}

}  // namespace
}  // namespace realtimetest
