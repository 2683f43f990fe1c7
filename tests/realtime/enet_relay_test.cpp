// Two clients through the networked relay over loopback ENet.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/relay/relay_server.h"
#include "tests/realtime/realtime_fixture.h"

namespace realtimetest {
namespace {

using realtime::Network;
using realtime::RpcTarget;

class ENetRelay : public RealtimeTest {
 protected:
  void SetUp() override {
    // The system picks a free port.
    ASSERT_TRUE(server_.Start(0, "127.0.0.1"));
    ASSERT_NE(server_.port(), 0);
  }
  // Steps the worlds and services the relay until `done`; each service waits at most a
  // millisecond for traffic, and the loop is bounded.
  bool Pump(const std::function<bool()>& done, int rounds = 5000) {
    for (int i = 0; i < rounds; ++i) {
      if (done()) return true;
      StepAll();
      server_.Poll(1);
    }
    return done();
  }
  Peer& AddNetworkPeer(const std::string& name) {
    Peer& p = AddPeer(name);
    p([&] {
      Network::UseServer("127.0.0.1", server_.port());
      Network::SetAutoJoinLobby(true);
      Network::SetNickName(name);
    });
    return p;
  }

  relay::RelayServer server_;
};

TEST_F(ENetRelay, TwoClientsMeetAndCallEachOther) {
  Peer &a = AddNetworkPeer("a"), &b = AddNetworkPeer("b");
  a([] { Network::ConnectUsingSettings("34.ZUNT"); });
  b([] { Network::ConnectUsingSettings("34.ZUNT"); });
  ASSERT_TRUE(Pump([&] { return a([] { return Network::insideLobby(); }) && b([] { return Network::insideLobby(); }); }));

  realtime::RoomOptions ranked;
  ranked.maxPlayers = 2;
  ranked.customRoomProperties["C0"] = 20;
  ranked.customRoomPropertiesForLobby = {"C0"};
  const realtime::TypedLobby lobby("rankedLobby", realtime::LobbyType::SqlLobby);
  a([&] { Network::CreateRoom("Ranked_Guild1", ranked, lobby); });
  ASSERT_TRUE(Pump([&] { return a([] { return Network::inRoom(); }); }));
  const int id = a([] {
    auto* view = Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>();
    view->RPC("RpcNote", RpcTarget::AllBuffered, 1);
    return view->viewID();
  });
  b([&] { Network::JoinRandomRoom({}, 2, realtime::MatchmakingMode::FillRoom, lobby, "C0 BETWEEN 18 AND 22"); });
  ASSERT_TRUE(Pump([&] { return b.Heard("call RpcNote 1 from 1"); }));
  EXPECT_TRUE(b.Heard("joined room Ranked_Guild1"));
  b([] {
    EXPECT_EQ(Network::room()->playerCount(), 2);
    EXPECT_EQ(Network::masterClient()->nickName(), "a");
  });

  b([&] { View(b, id)->RPC("RpcMixed", RpcTarget::AllViaServer, 3, 0.5f, false, std::string("hi"), Color::Green); });
  ASSERT_TRUE(Pump([&] { return a.Heard("call RpcMixed 3 0.5 false hi 1 from 2") && b.Heard("call RpcMixed 3 0.5 false hi 1 from 2"); }));
  EXPECT_EQ(server_.roomCount(), 1u);

  a([] { Network::Disconnect(); });
  ASSERT_TRUE(Pump([&] { return b.Heard("player left 1 (master here)"); }));
  EXPECT_TRUE(b([] { return Network::isMasterClient(); }));
}

// As zunt-server runs it: the relay serves from a thread of its own while the clients step on
// this one, and its counts are read from here.
TEST_F(ENetRelay, ARelayOnItsOwnThreadServesClientsSteppedOnAnother) {
  ASSERT_TRUE(server_.StartThread());
  // Bounded by wall-clock time: the answers come from the relay's thread, not from a frame.
  auto until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      StepAll();
      std::this_thread::yield();
    }
    return true;
  };
  Peer &a = AddNetworkPeer("a"), &b = AddNetworkPeer("b");
  a([] { Network::ConnectUsingSettings("34.ZUNT"); });
  b([] { Network::ConnectUsingSettings("34.ZUNT"); });
  ASSERT_TRUE(until([&] { return a([] { return Network::insideLobby(); }) && b([] { return Network::insideLobby(); }); }));
  EXPECT_EQ(server_.clientCount(), 2u);

  a([] { Network::CreateRoom("Threaded", realtime::RoomOptions{}); });
  ASSERT_TRUE(until([&] { return a([] { return Network::inRoom(); }); }));
  b([] { Network::JoinRoom("Threaded"); });
  ASSERT_TRUE(until([&] { return b([] { return Network::inRoom(); }); }));
  EXPECT_EQ(server_.roomCount(), 1u);
  const int id = a([] { return Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>()->viewID(); });
  ASSERT_TRUE(until([&] { return View(b, id) != nullptr; }));
  b([&] { View(b, id)->RPC("RpcNote", RpcTarget::All, 7); });
  ASSERT_TRUE(until([&] { return a.Heard("call RpcNote 7 from 2") && b.Heard("call RpcNote 7 from 2"); }));

  server_.Stop();
  EXPECT_EQ(server_.clientCount(), 0u);
}

TEST_F(ENetRelay, AnUnansweredConnectFails) {
  // A bound socket that never answers: the attempt times out.
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  address.port = 0;
  ENetSocket silent = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  ASSERT_NE(silent, ENET_SOCKET_NULL);
  ASSERT_EQ(enet_socket_bind(silent, &address), 0);
  ASSERT_EQ(enet_socket_get_address(silent, &address), 0);
  Peer& a = AddPeer("a");
  a([&] { Network::UseServer("127.0.0.1", address.port, 200); });
  a([] { Network::ConnectUsingSettings("34.ZUNT"); });
  // The relay's service waits up to a millisecond a round, so the rounds bound the real time.
  ASSERT_TRUE(Pump([&] { return a.Heard("disconnected"); }));
  EXPECT_EQ(a.Lines(""), (std::vector<std::string>{"could not connect ConnectFailed", "disconnected"}));
  enet_socket_destroy(silent);
}

}  // namespace
}  // namespace realtimetest
