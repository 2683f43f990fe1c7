#pragma once
// Seeded fuzzers of what crosses the real-time relay's boundaries, shared by the bounded test and
// the long runs:
//   - ClientFrames: frames from clients into a relay core served on a pool of threads, made from
//     every kind a client sends, then mutated, mixed with random bytes and with frames only the
//     relay sends; fuzzing peers connect, leave and come back. A pair of honest players keeps a
//     room of its own, and everything the relay sends anyone must be a well-formed relay frame.
//   - RelayFrames: frames from a relay into a live client world, made from every kind the relay
//     sends, mutated the same way, while the client joins, leaves, instantiates and calls.
//   - Datagrams: UDP datagrams at the networked relay's port: random ones, mutated copies of
//     the datagrams of an honest session sent from that session's own address (so ENet parses
//     them as its traffic), and mutated connection requests from fresh addresses.
// Each counts its inputs and what went wrong; a crash ends the process, which the long runs
// report by running each batch in a child.

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "platform/realtime/relay_core.h"
#include "platform/realtime/wire.h"
#include "server/relay/relay_server.h"

namespace relayfuzz {

using realtime::RpcTarget;
namespace wire = realtime::wire;
using Random = std::mt19937_64;

inline int Pick(Random& r, int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); }
inline bool Chance(Random& r, int percent) { return Pick(r, 100) < percent; }

inline std::string Text(Random& r, std::size_t most) {
  static const char* const kWords[] = {"", "34.ZUNT", "control", "fz-0", "fz-1", "RpcNote", "C0", "Net/Unit", "é",
                                       "C0 BETWEEN 1 AND 5", "((((", "NOT NOT NOT C0 = 1", "' OR 1=1 --"};
  if (Chance(r, 70)) return kWords[Pick(r, std::size(kWords))];
  std::string s(static_cast<std::size_t>(Pick(r, static_cast<int>(most) + 1)), ' ');
  for (auto& c : s) c = static_cast<char>(r());
  return s;
}

inline engine::Value Value(Random& r) {
  switch (Pick(r, 4)) {
    case 0: return engine::Value(Chance(r, 50));
    case 1: return engine::Value(static_cast<int>(static_cast<std::int32_t>(r())));
    case 2: return engine::Value(static_cast<float>(static_cast<std::int32_t>(r()) % 1000) / 8.0f);
    default: return engine::Value(Text(r, 40));
  }
}

inline std::vector<engine::Value> Args(Random& r) {
  std::vector<engine::Value> args(static_cast<std::size_t>(Pick(r, 5)));
  for (auto& a : args) a = Value(r);
  return args;
}

inline realtime::Properties Props(Random& r) {
  realtime::Properties p;
  for (int i = Pick(r, 4); i > 0; --i) p["C" + std::to_string(Pick(r, 3))] = Value(r);
  return p;
}

inline realtime::TypedLobby Lobby(Random& r) {
  return Chance(r, 50) ? realtime::TypedLobby() : realtime::TypedLobby("rankedLobby", realtime::LobbyType::SqlLobby);
}

// A view id a player of the room may well have: a scene view, one of the first ids of the
// sender's own range (`actor`, when known), or of another's.
inline std::int32_t ViewId(Random& r, int actor = 0) {
  if (Chance(r, 20)) return 1 + Pick(r, 8);
  if (Chance(r, 5)) return static_cast<std::int32_t>(r());
  const int owner = actor > 0 && Chance(r, 70) ? actor : 1 + Pick(r, 5);
  return owner * realtime::kViewIdsPerActor + 1 + Pick(r, 6);
}

inline wire::Instantiate Object(Random& r, int actor = 0) {
  wire::Instantiate m;
  m.prefab = Chance(r, 80) ? "Net/Unit" : Text(r, 30);
  m.position = {static_cast<float>(Pick(r, 9)), 0, 0};
  m.group = static_cast<std::uint8_t>(Pick(r, 3));
  const std::int32_t first = ViewId(r, actor);
  for (int i = Chance(r, 80) ? 1 : Pick(r, 4); i > 0; --i) m.viewIds.push_back(first + i - 1);
  return m;
}

inline wire::Call SomeCall(Random& r, int actor = 0) {
  wire::Call c;
  c.viewId = ViewId(r, actor);
  c.target = static_cast<RpcTarget>(Pick(r, realtime::kRpcTargetCount));
  static const char* const kMethods[] = {"RpcNote", "RpcMixed", "RpcMissing"};
  c.method = Chance(r, 90) ? kMethods[Pick(r, 3)] : Text(r, 20);
  if (c.method.empty()) c.method = "x";
  c.args = Args(r);
  return c;
}

// Every kind a client sends, with values that mostly make sense to the relay; most of them the
// traffic of a room, where most of the relay's rules are. `actor` is the sender's number in its
// room, when known.
inline wire::Message ClientMessage(Random& r, int actor = 0) {
  // Weights of the kinds below, in order.
  static const int kWeights[] = {3, 2, 1, 4, 4, 3, 2, 2, 2, 12, 4, 20};
  int pick = Pick(r, 59);
  int kind = 0;
  while (pick >= kWeights[kind]) pick -= kWeights[kind++];
  switch (kind) {
    case 0: return wire::Hello{static_cast<std::uint16_t>(Chance(r, 90) ? wire::kProtocolVersion : Pick(r, 4)), "34.ZUNT", Text(r, 10)};
    case 1: return wire::JoinLobby{Lobby(r)};
    case 2: return wire::LeaveLobby{};
    case 3: {
      wire::CreateRoom m;
      m.name = "fz-" + std::to_string(Pick(r, 4));
      m.lobby = Lobby(r);
      if (Chance(r, 10)) m.name = Chance(r, 50) ? "control" : "";
      m.options.maxPlayers = Pick(r, 5);
      m.options.isOpen = Chance(r, 80);
      m.options.cleanupCacheOnLeave = Chance(r, 50);
      m.options.customRoomProperties = Props(r);
      m.options.customRoomPropertiesForLobby = {"C0"};
      return m;
    }
    case 4: return wire::JoinRoom{Chance(r, 15) ? "control" : "fz-" + std::to_string(Pick(r, 4))};
    case 5:
      return wire::JoinRandom{Lobby(r), static_cast<std::uint8_t>(Pick(r, 4)),
                              static_cast<realtime::MatchmakingMode>(Pick(r, 3)), Chance(r, 50) ? "" : Text(r, 60),
                              Props(r)};
    case 6: return wire::LeaveRoom{};
    case 7: return wire::SetRoomFlags{Chance(r, 50), Chance(r, 50)};
    case 8: return wire::SetMaster{1 + Pick(r, 5)};
    case 9: return Object(r, actor);
    case 10: return wire::Destroy{ViewId(r, actor)};
    default: return SomeCall(r, actor);
  }
}

// Every kind the relay sends, with values that mostly make sense to a client.
inline wire::Message RelayMessage(Random& r) {
  auto actor = [&] { return Pick(r, 6); };
  switch (Pick(r, 15)) {
    case 0: return wire::Welcome{};
    case 1: return wire::Refused{Text(r, 30)};
    case 2: return wire::JoinedLobby{Lobby(r)};
    case 3: return wire::LeftLobby{};
    case 4:
      return wire::OperationFailed{static_cast<wire::Operation>(1 + Pick(r, 3)), static_cast<realtime::ErrorCode>(Pick(r, 9)),
                                   Text(r, 30)};
    case 5: {
      wire::JoinedRoom m;
      m.created = Chance(r, 30);
      m.room.name = "fz-" + std::to_string(Pick(r, 3));
      m.room.maxPlayers = static_cast<std::uint8_t>(Pick(r, 4));
      m.room.cleanupCacheOnLeave = Chance(r, 50);
      m.room.properties = Props(r);
      m.localActor = 1 + Pick(r, 3);
      m.master = actor();
      for (int i = Pick(r, 5); i > 0; --i) m.players.push_back({actor(), Text(r, 8)});
      if (Chance(r, 80)) m.players.push_back({m.localActor, "me"});
      return m;
    }
    case 6: return wire::LeftRoom{};
    case 7: return wire::PlayerJoined{{actor(), Text(r, 8)}};
    case 8: return wire::PlayerLeft{actor(), actor()};
    case 9: return wire::MasterChanged{actor()};
    case 10: return wire::RoomFlags{Chance(r, 50), Chance(r, 50)};
    case 11: {
      wire::Instantiated m{actor(), Object(r)};
      if (Chance(r, 70) && m.sender > 0)
        for (auto& id : m.object.viewIds) id = m.sender * realtime::kViewIdsPerActor + 1 + Pick(r, 6);
      return m;
    }
    case 12: return wire::Destroyed{actor(), ViewId(r)};
    case 13: return wire::CallFrom{actor(), SomeCall(r)};
    default: return wire::Warning{Text(r, 40)};
  }
}

// Mutations a broken or hostile program makes of a well-formed frame or datagram.
inline void Mutate(Random& r, std::vector<std::uint8_t>& b) {
  for (int n = 1 + Pick(r, 3); n > 0; --n) {
    switch (Pick(r, 8)) {
      case 0:
        if (!b.empty()) b[Pick(r, static_cast<int>(b.size()))] ^= static_cast<std::uint8_t>(1u << Pick(r, 8));
        break;
      case 1:
        if (!b.empty()) b[Pick(r, static_cast<int>(b.size()))] = static_cast<std::uint8_t>(r());
        break;
      case 2:
        if (!b.empty()) b.resize(Pick(r, static_cast<int>(b.size())));
        break;
      case 3:
        for (int i = 1 + Pick(r, 16); i > 0; --i) b.push_back(static_cast<std::uint8_t>(r()));
        break;
      case 4: {
        const auto at = b.begin() + (b.empty() ? 0 : Pick(r, static_cast<int>(b.size())));
        b.insert(at, static_cast<std::size_t>(1 + Pick(r, 8)), static_cast<std::uint8_t>(r()));
        break;
      }
      case 5:
        if (b.size() >= 2) {
          const int at = Pick(r, static_cast<int>(b.size()) - 1);
          b[at] = 0xff, b[at + 1] = 0xff;  // a length or count at its largest
        }
        break;
      case 6:
        if (!b.empty()) b[0] = static_cast<std::uint8_t>(Pick(r, 40));  // another kind
        break;
      default:
        if (b.size() > 2) {  // a slice repeated
          const int from = Pick(r, static_cast<int>(b.size()) - 1);
          const int len = 1 + Pick(r, static_cast<int>(b.size()) - from - 1);
          std::vector<std::uint8_t> slice(b.begin() + from, b.begin() + from + len);
          b.insert(b.begin() + Pick(r, static_cast<int>(b.size())), slice.begin(), slice.end());
        }
        break;
    }
  }
}

// A frame: a valid message (half the time as it is), a mutated one, or random bytes.
inline wire::Bytes Frame(Random& r, const std::function<wire::Message(Random&)>& make) {
  wire::Bytes b;
  if (Chance(r, 10)) {
    b.resize(static_cast<std::size_t>(Pick(r, 80)));
    for (auto& c : b) c = static_cast<std::uint8_t>(r());
    return b;
  }
  wire::Encode(make(r), b);
  if (Chance(r, 40)) Mutate(r, b);
  return b;
}

// ---- frames from clients into the relay ---------------------------------------------------

class ClientFrames {
 public:
  using PeerId = realtime::RelayCore::PeerId;
  static constexpr PeerId kHonestA = 1, kHonestB = 2;

  explicit ClientFrames(std::uint64_t seed, std::size_t workers = 2) : m_random(seed) {
    realtime::RelayCore::Options options;
    options.seed = seed;
    options.workers = workers;
    // Some rounds below (a pump every 16 frames) go to the rooms' threads, the lighter ones are
    // served on the caller's.
    options.serveHereUpTo = 8;
    // Low, so that the caps are reached often and their paths are fuzzed too.
    options.caps.objects = 6;
    options.caps.objectsPerPlayer = 4;
    options.caps.bufferedCalls = 12;
    options.caps.bufferedCallsPerPlayer = 8;
    options.log = [](engine::LogLevel, std::string_view) {};
    m_core = std::make_unique<realtime::RelayCore>(
        options, [this](PeerId peer, const wire::Bytes& bytes) { Heard(peer, bytes); },
        [this](PeerId peer, realtime::DisconnectCause) { m_dropped.push_back(peer); });
    for (PeerId id : {kHonestA, kHonestB}) {
      m_core->Connected(id);
      Send(id, wire::Hello{wire::kProtocolVersion, "34.ZUNT", "honest"});
    }
    Send(kHonestA, wire::CreateRoom{"control", {}, {}});
    Send(kHonestB, wire::JoinRoom{"control"});
    for (int i = 0; i < 5; ++i) Connect();
    m_core->Settle();
  }

  // Feeds `inputs` frames from the fuzzing peers.
  void Run(std::size_t inputs) {
    for (std::size_t i = 0; i < inputs; ++i) {
      ++inputsFed;
      PeerId peer = m_fuzzers[Pick(m_random, static_cast<int>(m_fuzzers.size()))];
      if (Pick(m_random, 200) == 0) {
        // It goes, and another comes.
        m_core->Disconnected(peer);
        std::erase(m_fuzzers, peer);
        m_actors.erase(peer);
        Connect();
        continue;
      }
      const int actor = m_actors.count(peer) ? m_actors[peer] : 0;
      const wire::Bytes frame = Chance(m_random, 90)
                                    ? Frame(m_random, [actor](Random& r) { return ClientMessage(r, actor); })
                                    : Frame(m_random, [](Random& r) { return RelayMessage(r); });
      m_core->Received(peer, frame);
      if (i % 16 == 0) m_core->Pump();
      for (PeerId d : std::exchange(m_dropped, {})) {
        m_core->Disconnected(d);
        if (std::erase(m_fuzzers, d)) Connect();
      }
    }
    m_core->Settle();
  }

  // After the run the honest pair still talks, its calls stamped with the true sender.
  bool HonestPairStillTalks() {
    m_core->Settle();
    m_honestCalls.clear();
    Send(kHonestA, wire::Call{3, RpcTarget::Others, "RpcNote", {engine::Value(4242)}});
    m_core->Settle();
    return std::find(m_honestCalls.begin(), m_honestCalls.end(), "1:4242") != m_honestCalls.end();
  }
  realtime::RelayCore::Stats stats() const { return m_core->stats(); }

  std::uint64_t inputsFed = 0;
  std::uint64_t framesOut = 0;
  std::uint64_t badFramesOut = 0;  // anything the relay sent that is not a well-formed relay frame

 private:
  void Connect() {
    const PeerId id = m_nextPeer++;
    m_core->Connected(id);
    m_fuzzers.push_back(id);
    if (Chance(m_random, 90)) Send(id, wire::Hello{wire::kProtocolVersion, "34.ZUNT", "fz"});
    if (Chance(m_random, 70)) {
      const std::string room = "fz-" + std::to_string(Pick(m_random, 4));
      if (Chance(m_random, 50))
        Send(id, wire::JoinRoom{room});
      else
        Send(id, wire::CreateRoom{room, {}, {}});
    }
  }
  void Send(PeerId peer, const wire::Message& m) {
    wire::Bytes bytes;
    wire::Encode(m, bytes);
    m_core->Received(peer, bytes);
  }
  void Heard(PeerId peer, const wire::Bytes& bytes) {
    ++framesOut;
    wire::Decoded d = wire::Decode(bytes);
    if (!d.message || wire::IsClientMessage(*d.message)) {
      ++badFramesOut;
      return;
    }
    if (auto* j = std::get_if<wire::JoinedRoom>(&*d.message)) m_actors[peer] = j->localActor;
    if (std::holds_alternative<wire::LeftRoom>(*d.message)) m_actors.erase(peer);
    if (peer == kHonestB)
      if (auto* c = std::get_if<wire::CallFrom>(&*d.message); c && !c->call.args.empty() && c->call.args[0].IsInt())
        m_honestCalls.push_back(std::to_string(c->sender) + ":" + std::to_string(c->call.args[0].AsInt()));
  }

  Random m_random;
  std::unique_ptr<realtime::RelayCore> m_core;
  std::vector<PeerId> m_fuzzers;
  std::vector<PeerId> m_dropped;
  std::vector<std::string> m_honestCalls;
  std::map<PeerId, int> m_actors;  // a fuzzing peer's actor number in the room it is in
  PeerId m_nextPeer = 100;
};

// ---- frames from a relay into a client ------------------------------------------------------

class FuzzUnit : public realtime::NetworkBehaviour {
 public:
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("RpcNote", &FuzzUnit::RpcNote);
    m.Add("RpcMixed", &FuzzUnit::RpcMixed);
  }
  void RpcNote(int n) { sum += n; }
  void RpcMixed(int i, float f, bool b, std::string s) { sum += i + static_cast<long>(f) + b + static_cast<long>(s.size()); }
  long sum = 0;
};

// A transport whose "relay" is the fuzzer. The feed is shared: the world's client may outlive
// the fuzzer.
using Feed = std::shared_ptr<std::vector<realtime::TransportEvent>>;
class FeedTransport final : public realtime::Transport {
 public:
  explicit FeedTransport(Feed feed) : m_feed(std::move(feed)) {}
  void Open() override { m_feed->push_back({realtime::TransportEvent::Kind::Connected, {}, realtime::DisconnectCause::None}); }
  void Send(wire::Bytes) override {}
  void Poll(std::vector<realtime::TransportEvent>& out) override {
    for (auto& e : *m_feed) out.push_back(std::move(e));
    m_feed->clear();
  }
  void Close() override { m_feed->clear(); }

 private:
  Feed m_feed;
};

// Runs in the world current when it is made; the caller checks that world's log for caught
// exceptions and broken invariants.
class RelayFrames {
 public:
  explicit RelayFrames(std::uint64_t seed) : m_random(seed) {
    engine::Resources::Register("Net/Unit", [](engine::GameObject& root) {
      root.AddComponent<realtime::NetworkView>();
      root.AddComponent<FuzzUnit>();
    });
    realtime::Network::UseTransport([feed = m_feed] { return std::make_unique<FeedTransport>(feed); });
  }

  // Feeds `inputs` frames, a few a frame, with the client acting between them.
  void Run(std::size_t inputs) {
    using realtime::Network;
    for (std::size_t i = 0; i < inputs; ++i) {
      ++inputsFed;
      if (Network::connectionState() == realtime::ClientState::Disconnected) Network::ConnectUsingSettings("34.ZUNT");
      m_feed->push_back({realtime::TransportEvent::Kind::Frame,
                        Chance(m_random, 95) ? Frame(m_random, [](Random& r) { return RelayMessage(r); })
                                             : Frame(m_random, [](Random& r) { return ClientMessage(r); }),
                        realtime::DisconnectCause::None});
      if (Chance(m_random, 1))
        m_feed->push_back({realtime::TransportEvent::Kind::Disconnected, {}, realtime::DisconnectCause::Timeout});
      Act();
      if (i % 4 == 3) engine::World::Current().Step(1.0f / 60.0f);
      if (realtime::Network::inRoom()) {
        ++framesInARoom;
        objectsSeen = std::max<std::uint64_t>(objectsSeen, engine::Object::FindObjectsOfType<FuzzUnit>().size());
      }
    }
    engine::World::Current().Step(1.0f / 60.0f);
  }

  std::uint64_t inputsFed = 0;
  std::uint64_t framesInARoom = 0;  // how far the fuzzing got: inputs fed while in a room
  std::uint64_t objectsSeen = 0;    // the most network objects alive at once

 private:
  // What a game would do meanwhile: look for a room, make objects, call them, leave.
  void Act() {
    using realtime::Network;
    const auto state = Network::connectionState();
    if ((state == realtime::ClientState::ConnectedToMaster || state == realtime::ClientState::JoinedLobby) &&
        Chance(m_random, 30))
      Network::JoinRoom("fz-0");
    if (!Network::inRoom()) return;
    if (Chance(m_random, 5)) Network::Instantiate("Net/Unit");
    if (Chance(m_random, 10))
      if (auto* view = Network::GetView(ViewId(m_random)))
        view->RPC("RpcNote", static_cast<RpcTarget>(Pick(m_random, realtime::kRpcTargetCount)), Pick(m_random, 9));
    if (Chance(m_random, 2)) Network::LeaveRoom();
    if (Chance(m_random, 1)) Network::Disconnect();
  }

  Random m_random;
  Feed m_feed = std::make_shared<std::vector<realtime::TransportEvent>>();
};

// ---- datagrams at the networked relay -----------------------------------------------------

class Datagrams {
 public:
  explicit Datagrams(std::uint64_t seed) : m_random(seed) {
    realtime::EnsureENet();
    relay::RelayServer::Options options;
    options.maxPeers = 64;
    options.maxPeersPerAddress = 0;  // every socket here is on loopback
    options.helloTimeoutMs = 50;
    options.core.workers = 2;
    options.core.log = [](engine::LogLevel, std::string_view) {};
    m_server = std::make_unique<relay::RelayServer>(options);
    m_server->Start(0, "127.0.0.1");
    enet_address_set_host(&m_relay, "127.0.0.1");
    m_relay.port = m_server->port();
    m_proxy = Bound();
    Reconnect();
  }
  ~Datagrams() {
    for (ENetSocket s : m_sockets) enet_socket_destroy(s);
    if (m_client) enet_host_destroy(m_client);
    if (m_proxy != ENET_SOCKET_NULL) enet_socket_destroy(m_proxy);
  }

  bool started() const { return m_server->started() && m_connected; }
  relay::RelayServer::Stats stats() const { return m_server->stats(); }

  // Sends `inputs` datagrams or frames, servicing the relay between them.
  void Run(std::size_t inputs) {
    for (std::size_t i = 0; i < inputs; ++i) {
      ++inputsFed;
      const int kind = Pick(m_random, 100);
      if (kind < 40 && m_connected) {
        // A frame of the session's own client: through ENet, as any client's.
        wire::Bytes frame = Chance(m_random, 2) ? wire::Bytes(realtime::kMaxFrameSize + 1 + Pick(m_random, 4096), 12)
                                                : Frame(m_random, [](Random& r) { return ClientMessage(r, 1); });
        if (frame.empty()) frame.push_back(0);
        enet_peer_send(m_peer, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
      } else if (kind < 70 && !m_session.empty()) {
        // A datagram of the session, changed, from the session's own address: ENet takes it
        // as that connection's traffic.
        std::vector<std::uint8_t> d = m_session[Pick(m_random, static_cast<int>(m_session.size()))];
        Mutate(m_random, d);
        SendDatagram(m_proxy, d);
      } else if (kind < 85 && !m_connect.empty()) {
        // A request to connect, changed, from another address.
        std::vector<std::uint8_t> d = m_connect;
        Mutate(m_random, d);
        SendDatagram(FreshSocket(), d);
      } else {
        std::vector<std::uint8_t> d(static_cast<std::size_t>(Pick(m_random, 200)));
        for (auto& c : d) c = static_cast<std::uint8_t>(m_random());
        SendDatagram(Chance(m_random, 50) ? m_proxy : FreshSocket(), d);
      }
      if (i % 8 == 0) Shuttle(0);
      // A changed datagram often ends the session on the relay's side without its client
      // knowing: it is made anew now and then, as well as when it has ended.
      if (!m_connected || i % 256 == 255) Reconnect();
    }
    Shuttle(0);
  }

  // A pair of honest clients can connect, meet and call each other after the run.
  bool HonestPairStillTalks() {
    Honest a(m_relay), b(m_relay);
    auto pump = [&](const std::function<bool()>& done) {
      for (int i = 0; i < 3000; ++i) {
        if (done()) return true;
        a.Service(), b.Service();
        m_server->Poll(1);
      }
      return done();
    };
    if (!pump([&] { return a.connected && b.connected; })) return false;
    a.Send(wire::Hello{wire::kProtocolVersion, "34.ZUNT", "a"});
    b.Send(wire::Hello{wire::kProtocolVersion, "34.ZUNT", "b"});
    a.Send(wire::CreateRoom{"after", {}, {}});
    if (!pump([&] { return a.Has<wire::JoinedRoom>(); })) return false;
    b.Send(wire::JoinRoom{"after"});
    if (!pump([&] { return b.Has<wire::JoinedRoom>(); })) return false;
    a.Send(wire::Call{3, RpcTarget::Others, "RpcNote", {engine::Value(7)}});
    return pump([&] {
      for (auto& m : b.heard)
        if (auto* c = std::get_if<wire::CallFrom>(&m); c && c->sender == 1) return true;
      return false;
    });
  }

  std::uint64_t inputsFed = 0;
  std::uint64_t sessions = 0;  // connections the session's client made

 private:
  struct Honest {
    explicit Honest(const ENetAddress& to) {
      host = enet_host_create(nullptr, 1, 1, 0, 0);
      peer = enet_host_connect(host, &to, 1, 0);
    }
    ~Honest() {
      enet_peer_disconnect_now(peer, 0);
      enet_host_destroy(host);
    }
    void Service() {
      ENetEvent e;
      while (enet_host_service(host, &e, 0) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          wire::Decoded d = wire::Decode(std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength));
          if (d.message) heard.push_back(std::move(*d.message));
          enet_packet_destroy(e.packet);
        }
      }
    }
    void Send(const wire::Message& m) {
      wire::Bytes bytes;
      wire::Encode(m, bytes);
      enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
      enet_host_flush(host);
    }
    template <class M>
    bool Has() const {
      return std::any_of(heard.begin(), heard.end(), [](const wire::Message& m) { return std::holds_alternative<M>(m); });
    }
    ENetHost* host;
    ENetPeer* peer;
    bool connected = false;
    std::vector<wire::Message> heard;
  };

  static ENetSocket Bound() {
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress any{};
    enet_address_set_host(&any, "127.0.0.1");
    any.port = 0;
    enet_socket_bind(s, &any);
    enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
    return s;
  }
  // Connection requests come from a few addresses in turn, as from many programs.
  ENetSocket FreshSocket() {
    if (m_sockets.size() < 16) m_sockets.push_back(Bound());
    return m_sockets[Pick(m_random, static_cast<int>(m_sockets.size()))];
  }
  void SendDatagram(ENetSocket from, std::vector<std::uint8_t>& d) {
    ENetBuffer buffer{d.data(), d.size()};
    enet_socket_send(from, &m_relay, &buffer, 1);
  }

  // Passes the session's datagrams between its client and the relay, keeping a copy of those
  // going to the relay, and services both ends.
  void Shuttle(int waitMs) {
    std::uint8_t data[ENET_PROTOCOL_MAXIMUM_MTU];
    for (;;) {
      ENetAddress from{};
      ENetBuffer buffer{data, sizeof data};
      const int n = enet_socket_receive(m_proxy, &from, &buffer, 1);
      if (n <= 0) break;
      ENetBuffer out{data, static_cast<std::size_t>(n)};
      if (from.port == m_relay.port) {
        enet_socket_send(m_proxy, &m_clientAddress, &out, 1);
      } else {
        m_clientAddress = from;
        if (m_session.size() < 512) m_session.emplace_back(data, data + n);
        if (m_connect.empty()) m_connect.assign(data, data + n);
        enet_socket_send(m_proxy, &m_relay, &out, 1);
      }
    }
    ENetEvent e;
    while (m_client && enet_host_service(m_client, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) m_connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) m_connected = false;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
    m_server->Poll(waitMs);
  }

  // An honest client talks to the relay through a socket of ours, says hello and makes a room.
  void Reconnect() {
    ++sessions;
    if (m_client) {
      enet_peer_disconnect_now(m_peer, 0);
      enet_host_destroy(m_client);
    }
    ENetAddress proxy{};
    enet_socket_get_address(m_proxy, &proxy);
    enet_address_set_host(&proxy, "127.0.0.1");
    m_client = enet_host_create(nullptr, 1, 1, 0, 0);
    m_peer = enet_host_connect(m_client, &proxy, 1, 0);
    m_connected = false;
    for (int i = 0; i < 2000 && !m_connected; ++i) Shuttle(1);
    if (!m_connected) return;
    auto send = [&](const wire::Message& m) {
      wire::Bytes bytes;
      wire::Encode(m, bytes);
      enet_peer_send(m_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
      Shuttle(0);
    };
    send(wire::Hello{wire::kProtocolVersion, "34.ZUNT", "recorded"});
    send(wire::CreateRoom{"", {}, {}});
    send(wire::Instantiate{"Net/Unit", {}, {}, 0, {100001}});
    for (int i = 0; i < 8; ++i) send(wire::Call{100001, RpcTarget::AllBuffered, "RpcNote", {engine::Value(i)}});
    // A frame larger than a datagram, so that fragments are recorded too.
    send(wire::Call{100001, RpcTarget::Others, "RpcMixed",
                    {engine::Value(1), engine::Value(2.0f), engine::Value(true), engine::Value(std::string(3000, 'x'))}});
    for (int i = 0; i < 20; ++i) Shuttle(1);
  }

  Random m_random;
  std::unique_ptr<relay::RelayServer> m_server;
  ENetAddress m_relay{};
  ENetSocket m_proxy = ENET_SOCKET_NULL;
  ENetAddress m_clientAddress{};
  ENetHost* m_client = nullptr;
  ENetPeer* m_peer = nullptr;
  bool m_connected = false;
  std::vector<ENetSocket> m_sockets;
  std::vector<std::vector<std::uint8_t>> m_session;
  std::vector<std::uint8_t> m_connect;
};

}  // namespace relayfuzz
