// The networked relay against what an outsider can send it, over loopback ENet: silent
// connections, handshakes never completed, many connections from one address, floods of
// connections, of calls and of instantiations, and a client that stops acknowledging. In every
// case a pair of honest players in a room goes on talking. The timeouts are set to tens of
// milliseconds; the loops that wait for them are bounded.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <mutex>

#include "platform/realtime/enet_transport.h"
#include "server/relay/relay_server.h"
#include "tests/realtime/realtime_fixture.h"

namespace realtimetest {
namespace {

using realtime::Network;
using realtime::RpcTarget;
namespace wire = realtime::wire;

// A client that speaks ENet and the wire by hand, as an attacker's program would.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port) {
    realtime::EnsureENet();
    m_host = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    m_peer = enet_host_connect(m_host, &address, 1, 0);
    enet_host_flush(m_host);
  }
  // Polite, as a program that exits would be: the relay hears of it at once.
  ~RawConnection() {
    enet_peer_disconnect_now(m_peer, 0);
    enet_host_destroy(m_host);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void Service() {
    ENetEvent e;
    while (m_host && enet_host_service(m_host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
        disconnected = true;
        reason = e.data;
      }
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        wire::Decoded d = wire::Decode(std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength));
        if (d.message) heard.push_back(std::move(*d.message));
        enet_packet_destroy(e.packet);
      }
    }
  }
  void Send(const wire::Message& m) {
    wire::Bytes bytes;
    ASSERT_TRUE(wire::Encode(m, bytes));
    enet_peer_send(m_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(m_host);
  }
  template <class M>
  bool Heard() const {
    return std::any_of(heard.begin(), heard.end(), [](const wire::Message& m) { return std::holds_alternative<M>(m); });
  }

  bool connected = false, disconnected = false;
  std::uint32_t reason = 0;
  std::vector<wire::Message> heard;

 private:
  ENetHost* m_host = nullptr;
  ENetPeer* m_peer = nullptr;
};

class RelayServer : public RealtimeTest {
 protected:
  void StartServer(relay::RelayServer::Options options) {
    options.core.log = [this](engine::LogLevel, std::string_view text) {
      std::lock_guard lock(m_logMutex);
      m_lines.emplace_back(text);
    };
    server = std::make_unique<relay::RelayServer>(options);
    ASSERT_TRUE(server->Start(0, "127.0.0.1"));
  }
  static relay::RelayServer::Options Quick() {
    relay::RelayServer::Options o;
    o.helloTimeoutMs = 50;
    return o;
  }
  // Steps the worlds, services the raw connections and polls the relay until `done`; each poll
  // waits at most a millisecond, and the rounds are bounded.
  bool Pump(const std::function<bool()>& done, int rounds = 5000) {
    for (int i = 0; i < rounds; ++i) {
      if (done()) return true;
      StepAll();
      for (auto* raw : raws) raw->Service();
      server->Poll(1);
    }
    return done();
  }
  Peer& Player(const std::string& name) {
    Peer& p = AddPeer(name);
    p([&] {
      Network::UseServer("127.0.0.1", server->port(), 2000);
      Network::SetAutoJoinLobby(true);
      Network::SetNickName(name);
    });
    return p;
  }
  // Two players in the room "pair"; the first made a unit and sent it a buffered call.
  void LivePair() {
    a = &Player("a"), b = &Player("b");
    (*a)([] { Network::ConnectUsingSettings("34.ZUNT"); });
    (*b)([] { Network::ConnectUsingSettings("34.ZUNT"); });
    ASSERT_TRUE(Pump([&] { return InLobby(*a) && InLobby(*b); }));
    (*a)([] { Network::CreateRoom("pair", {}); });
    ASSERT_TRUE(Pump([&] { return (*a)([] { return Network::inRoom(); }); }));
    unit = (*a)([] {
      auto* view = Network::Instantiate("Net/Unit")->GetComponent<realtime::NetworkView>();
      view->RPC("RpcNote", RpcTarget::AllBuffered, 1);
      return view->viewID();
    });
    (*b)([] { Network::JoinRoom("pair"); });
    ASSERT_TRUE(Pump([&] { return b->Heard("call RpcNote 1 from 1"); }));
  }
  bool InLobby(Peer& p) { return p([] { return Network::insideLobby(); }); }
  // A call each way through the relay, heard in order on both sides.
  void PairStillTalks(int n) {
    SCOPED_TRACE("the live pair");
    (*b)([&] { View(*b, unit)->RPC("RpcNote", RpcTarget::AllViaServer, n); });
    (*a)([&] { View(*a, unit)->RPC("RpcNote", RpcTarget::Others, n + 1); });
    const std::string fromB = "call RpcNote " + std::to_string(n) + " from 2";
    const std::string fromA = "call RpcNote " + std::to_string(n + 1) + " from 1";
    ASSERT_TRUE(Pump([&] { return a->Heard(fromB) && b->Heard(fromB) && b->Heard(fromA); }));
    EXPECT_TRUE((*a)([] { return Network::inRoom(); }));
    EXPECT_TRUE((*b)([] { return Network::inRoom(); }));
  }
  bool Logged(const std::string& text) {
    std::lock_guard lock(m_logMutex);
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // Whether one line holds every part.
  bool LoggedLine(std::initializer_list<std::string> parts) {
    std::lock_guard lock(m_logMutex);
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& l) {
      return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return l.find(p) != std::string::npos; });
    });
  }
  void TearDown() override {
    raws.clear();
    peers_.clear();
    if (server) server->Stop();
  }

  std::unique_ptr<relay::RelayServer> server;
  std::vector<RawConnection*> raws;  // serviced by Pump
  Peer *a = nullptr, *b = nullptr;
  int unit = 0;

 private:
  std::mutex m_logMutex;
  std::vector<std::string> m_lines;
};

using Reason = realtime::ENetDropReason;

TEST_F(RelayServer, AConnectionThatSaysNoHelloIsDroppedAfterTheHelloTimeout) {
  StartServer(Quick());
  LivePair();
  RawConnection silent(server->port());
  raws = {&silent};
  ASSERT_TRUE(Pump([&] { return silent.connected; }));
  EXPECT_EQ(server->clientCount(), 3u);
  ASSERT_TRUE(Pump([&] { return silent.disconnected; }));
  EXPECT_EQ(silent.reason, static_cast<std::uint32_t>(Reason::HelloTimeout));
  EXPECT_TRUE(Logged("no hello within 50 ms"));
  EXPECT_EQ(server->clientCount(), 2u);
  EXPECT_EQ(server->stats().helloTimeouts, 1u);
  PairStillTalks(10);
}

TEST_F(RelayServer, AHandshakeNeverCompletedGivesItsSlotBack) {
  StartServer(Quick());
  LivePair();
  // Asks to connect once and never answers the relay again: ENet alone would hold the slot for
  // up to half a minute.
  RawConnection halfOpen(server->port());
  ASSERT_TRUE(Pump([&] { return server->stats().handshakes == 1; }));
  EXPECT_EQ(server->stats().slotsInUse, 3u);
  ASSERT_TRUE(Pump([&] { return server->stats().handshakes == 0; }));
  EXPECT_EQ(server->stats().slotsInUse, 2u);
  EXPECT_TRUE(Logged("that was not completed within 50 ms"));
  PairStillTalks(10);
}

TEST_F(RelayServer, ConnectionsFromOneAddressAreLimited) {
  auto options = Quick();
  options.maxPeersPerAddress = 3;
  StartServer(options);
  LivePair();
  auto third = std::make_unique<RawConnection>(server->port());
  raws = {third.get()};
  ASSERT_TRUE(Pump([&] { return third->connected; }));
  third->Send(wire::Hello{wire::kProtocolVersion, "34.ZUNT", "third"});
  ASSERT_TRUE(Pump([&] { return third->Heard<wire::Welcome>(); }));
  // The fourth from the same address is told why it is refused.
  Peer& fourth = Player("fourth");
  fourth([] { Network::ConnectUsingSettings("34.ZUNT"); });
  ASSERT_TRUE(Pump([&] { return fourth.Heard("disconnected"); }));
  EXPECT_EQ(fourth.Lines(""), (std::vector<std::string>{"could not connect DisconnectByServer", "disconnected"}));
  EXPECT_TRUE(Logged("refused a connection from 127.0.0.1: it has 3 connections, the limit per address"));
  EXPECT_EQ(server->stats().refusedByAddress, 1u);
  EXPECT_FALSE(third->disconnected);
  PairStillTalks(10);
  // Once one goes, there is room again.
  raws.clear();
  third.reset();
  ASSERT_TRUE(Pump([&] { return server->clientCount() == 2; }));
  fourth.journal.clear();
  fourth([] { Network::ConnectUsingSettings("34.ZUNT"); });
  ASSERT_TRUE(Pump([&] { return InLobby(fourth); }));
}

// Silent connections from many programs take every slot and connect again as soon as they are
// dropped; the oldest of them past the grace makes way for each new connection, so a new player
// still gets in, stays while it says hello, and the pair goes on.
TEST_F(RelayServer, SlotsForNewPlayersStayUsableUnderAFloodOfSilentConnections) {
  relay::RelayServer::Options options;
  options.maxPeers = 24;
  options.maxPeersPerAddress = 0;  // every connection here comes from loopback
  options.helloTimeoutMs = 60000;  // the hello deadline alone would not save the slots in time
  options.helloGraceMs = 300;
  StartServer(options);
  LivePair();
  std::vector<std::unique_ptr<RawConnection>> flood;
  for (int i = 0; i < 40; ++i) flood.push_back(std::make_unique<RawConnection>(server->port()));
  auto keepFlooding = [&] {
    for (auto& f : flood) {
      f->Service();
      if (f->disconnected) f = std::make_unique<RawConnection>(server->port());
    }
  };
  ASSERT_TRUE(Pump([&] {
    keepFlooding();
    return server->stats().madeWay >= 10 && server->stats().slotsInUse == 24;
  }));
  Peer& newcomer = Player("newcomer");
  newcomer([] { Network::ConnectUsingSettings("34.ZUNT"); });
  ASSERT_TRUE(Pump([&] {
    keepFlooding();
    return InLobby(newcomer);
  }));
  newcomer([] { Network::JoinRoom("pair"); });
  ASSERT_TRUE(Pump([&] {
    keepFlooding();
    return newcomer.Heard("call RpcNote 1 from 1");
  }));
  EXPECT_TRUE(Logged("to make way for a new connection"));
  EXPECT_LE(server->stats().slotsInUse, options.maxPeers);
  PairStillTalks(10);
  EXPECT_TRUE(newcomer.Heard("call RpcNote 10 from 2"));
}

// One client floods its own room with buffered calls and instantiations: the caps hold what its
// room keeps, it is told, and the pair in the other room goes on talking.
TEST_F(RelayServer, AFloodOfCallsAndObjectsIsHeldByTheCapsWithAPairUnaffected) {
  auto options = Quick();
  options.core.caps.bufferedCalls = 500;
  options.core.caps.objectsPerPlayer = 50;
  StartServer(options);
  LivePair();
  RawConnection flooder(server->port());
  raws = {&flooder};
  ASSERT_TRUE(Pump([&] { return flooder.connected; }));
  flooder.Send(wire::Hello{wire::kProtocolVersion, "34.ZUNT", "flooder"});
  flooder.Send(wire::CreateRoom{"flood", {}, {}});
  ASSERT_TRUE(Pump([&] { return flooder.Heard<wire::JoinedRoom>(); }));
  for (int i = 0; i < 200; ++i) flooder.Send(wire::Instantiate{"Net/Unit", {}, {}, 0, {100001 + i}});
  for (int i = 0; i < 5000; ++i) flooder.Send(wire::Call{100001, RpcTarget::AllBuffered, "RpcNote", {engine::Value(i)}});
  PairStillTalks(10);
  ASSERT_TRUE(Pump([&] { return server->stats().core.capRefusals == 150 + 4500; }));
  // The pair's room holds its unit and its call besides.
  const auto s = server->stats();
  EXPECT_EQ(s.core.objects, 50u + 1);
  EXPECT_EQ(s.core.bufferedCalls, 500u + 1);
  EXPECT_TRUE(Logged("the instantiation of Net/Unit by player 1 was refused: player 1 has 50 network objects kept"));
  EXPECT_TRUE(Logged("a buffered call to RpcNote by player 1 went out live only: the room keeps 500 buffered calls"));
  ASSERT_TRUE(Pump([&] { return flooder.Heard<wire::Warning>(); }));
  PairStillTalks(20);
}

// A client that stops acknowledging (or cannot keep up) would have everything sent to it wait in
// the relay; past its limit it is dropped, and the room goes on without it.
TEST_F(RelayServer, AClientThatStopsAcknowledgingIsDroppedAtItsBacklogLimit) {
  auto options = Quick();
  options.maxBacklogBytesPerPeer = 4096;
  StartServer(options);
  LivePair();
  RawConnection stalled(server->port());
  raws = {&stalled};
  ASSERT_TRUE(Pump([&] { return stalled.connected; }));
  stalled.Send(wire::Hello{wire::kProtocolVersion, "34.ZUNT", "stalled"});
  stalled.Send(wire::JoinRoom{"pair"});
  ASSERT_TRUE(Pump([&] { return stalled.Heard<wire::JoinedRoom>(); }));
  ASSERT_TRUE(Pump([&] { return a->Heard("player connected 3"); }));
  raws.clear();  // it reads nothing more, so it acknowledges nothing
  for (int round = 0; round < 40 && server->stats().backlogDrops == 0; ++round) {
    (*a)([&] {
      for (int i = 0; i < 10; ++i) View(*a, unit)->RPC("RpcNote", RpcTarget::Others, 1000 + i);
    });
    Pump([] { return false; }, 5);
  }
  EXPECT_EQ(server->stats().backlogDrops, 1u);
  EXPECT_TRUE(Logged("bytes wait for it to acknowledge, over the limit of 4096"));
  ASSERT_TRUE(Pump([&] { return a->Heard("player left 3 (master here)"); }));
  PairStillTalks(10);
}

TEST_F(RelayServer, ReportsItsClientsRoomsAndMemory) {
  auto options = Quick();
  options.reportIntervalMs = 1;
  StartServer(options);
  LivePair();
  const auto s = server->stats();
  EXPECT_EQ(s.clients, 2u);
  EXPECT_EQ(s.withoutHello, 0u);
  EXPECT_EQ(s.core.rooms, 1u);
  EXPECT_EQ(s.core.members, 2u);
  EXPECT_EQ(s.core.objects, 1u);
  EXPECT_EQ(s.core.bufferedCalls, 1u);
  EXPECT_GT(s.core.bufferedBytes, 0u);
  EXPECT_GE(s.core.roomMemory, s.core.bufferedBytes);
  EXPECT_EQ(s.core.largestRoomMemory, s.core.roomMemory) << "one room";
  EXPECT_LT(s.core.largestRoomMemory, 4096u);
  ASSERT_TRUE(Pump([&] {
    return LoggedLine({"relay: 2 clients (0 without hello, 0 handshakes), 1 rooms holding ",
                       " 1 buffered calls, 1 objects), 0 KB waiting for the rooms"});
  }));
}

}  // namespace
}  // namespace realtimetest
