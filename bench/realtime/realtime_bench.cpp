// Calls through the networked relay over loopback between pairs of clients, one pair per room,
// and the round trip of a call via the relay set against a bare ENet echo measured in the same
// run. Clients are worlds stepped on this thread; the relay and the echo server run on threads
// of their own.

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "server/relay/relay_server.h"

namespace {

using realtime::Network;
using Clock = std::chrono::steady_clock;

class Sink : public engine::Component {
 public:
  static void DeclareMethods(engine::MethodTable& m) { m.Add("RpcHit", &Sink::RpcHit); }
  void RpcHit(int) { ++hits; }
  long hits = 0;
};

struct Client {
  std::unique_ptr<engine::World> world;
  engine::Handle<realtime::NetworkView> unit;
  template <class F>
  auto operator()(F&& fn) {
    engine::World::Scope scope(*world);
    return fn();
  }
  long Hits() {
    auto* view = (*this)([&] { return unit.Get(); });
    return view ? view->GetComponent<Sink>()->hits : -1;
  }
};

engine::WorldSettings Settings(const std::string& name) {
  engine::WorldSettings s;
  s.name = name;
  s.dataPath = (std::filesystem::temp_directory_path() / "zunt-bench-realtime").string();
  s.seed = 1;
  s.echoLog = false;
  s.deviceUniqueIdentifier = name;
  return s;
}

// The relay with `rooms` rooms of two clients each; the first of each pair made a unit that
// both have.
class Arena {
 public:
  explicit Arena(int rooms) {
    relay::RelayServer::Options options;
    options.maxPeers = 4000;
    m_server = std::make_unique<relay::RelayServer>(options);
    if (!m_server->Start(0, "127.0.0.1") || !m_server->StartThread()) return;
    for (int i = 0; i < 2 * rooms; ++i) {
      auto c = std::make_unique<Client>();
      c->world = std::make_unique<engine::World>(Settings("bench-" + std::to_string(i)));
      (*c)([&] {
        Network::UseServer("127.0.0.1", m_server->port());
        engine::Resources::Register("Bench/Unit", [](engine::GameObject& root) {
          root.AddComponent<realtime::NetworkView>();
          root.AddComponent<Sink>();
        });
        Network::ConnectUsingSettings("bench");
      });
      m_clients.push_back(std::move(c));
    }
    if (!Until([&] { return All([] { return Network::connected(); }); })) return;
    for (int r = 0; r < rooms; ++r)
      (*m_clients[2 * r])([&] { Network::CreateRoom("room-" + std::to_string(r), {}); });
    if (!Until([&] { return Every(0, [] { return Network::inRoom(); }); })) return;
    for (int r = 0; r < rooms; ++r) {
      (*m_clients[2 * r + 1])([&] { Network::JoinRoom("room-" + std::to_string(r)); });
      auto& a = *m_clients[2 * r];
      a.unit = a([] { return Network::Instantiate("Bench/Unit")->GetComponent<realtime::NetworkView>(); });
    }
    if (!Until([&] { return Every(1, [] { return Network::inRoom(); }); })) return;
    for (int r = 0; r < rooms; ++r) {
      auto& a = *m_clients[2 * r];
      auto& b = *m_clients[2 * r + 1];
      const int id = a([&] { return a.unit->viewID(); });
      if (!Until([&] { return b([&] { return Network::GetView(id) != nullptr; }); })) return;
      b.unit = b([&] { return Network::GetView(id); });
    }
    m_ready = true;
  }
  ~Arena() {
    m_clients.clear();
    if (m_server) m_server->Stop();
  }

  bool ready() const { return m_ready; }
  int rooms() const { return static_cast<int>(m_clients.size() / 2); }
  Client& sender(int r) { return *m_clients[2 * r]; }
  Client& receiver(int r) { return *m_clients[2 * r + 1]; }
  void StepAll() {
    for (auto& c : m_clients) c->world->Step(0);
  }
  void Flush() {
    for (auto& c : m_clients) (*c)([] { Network::SendOutgoingCommands(); });
  }
  // Bounded: ten seconds of real time at most.
  template <class F>
  bool Until(F done) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }

 private:
  template <class F>
  bool All(F f) {
    for (auto& c : m_clients)
      if (!(*c)(f)) return false;
    return true;
  }
  template <class F>
  bool Every(int parity, F f) {
    for (std::size_t i = parity; i < m_clients.size(); i += 2)
      if (!(*m_clients[i])(f)) return false;
    return true;
  }

  std::unique_ptr<relay::RelayServer> m_server;
  std::vector<std::unique_ptr<Client>> m_clients;
  bool m_ready = false;
};

// A bare ENet echo: a server thread that sends every packet back, and `count` clients.
class BareEcho {
 public:
  explicit BareEcho(int count) {
    realtime::EnsureENet();
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    m_server = enet_host_create(&address, 4000, 1, 0, 0);
    if (!m_server) return;
    enet_socket_get_address(m_server->socket, &address);
    m_thread = std::thread([this] {
      ENetEvent e;
      while (!m_stop) {
        while (enet_host_service(m_server, &e, 1) > 0)
          if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_peer_send(e.peer, 0, e.packet);
        enet_host_flush(m_server);
      }
    });
    for (int i = 0; i < count; ++i) {
      ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
      ENetPeer* peer = enet_host_connect(host, &address, 1, 0);
      m_clients.push_back({host, peer, false, 0});
    }
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && !AllConnected()) Service();
  }
  ~BareEcho() {
    for (auto& c : m_clients) enet_host_destroy(c.host);
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_server) enet_host_destroy(m_server);
  }
  bool ready() const { return m_server && AllConnected(); }
  // Every client sends one small packet and waits for its echo.
  bool RoundTrip() {
    const std::uint8_t payload[16] = {};
    for (auto& c : m_clients) {
      c.echoes = 0;
      enet_peer_send(c.peer, 0, enet_packet_create(payload, sizeof payload, ENET_PACKET_FLAG_RELIABLE));
      enet_host_flush(c.host);
    }
    const auto end = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      bool done = true;
      for (auto& c : m_clients) done = done && c.echoes > 0;
      if (done) return true;
      if (Clock::now() > end) return false;
      Service();
    }
  }

 private:
  struct C {
    ENetHost* host;
    ENetPeer* peer;
    bool connected;
    int echoes;
  };
  bool AllConnected() const {
    for (auto& c : m_clients)
      if (!c.connected) return false;
    return true;
  }
  void Service() {
    for (auto& c : m_clients) {
      ENetEvent e;
      while (enet_host_service(c.host, &e, 0) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          ++c.echoes;
          enet_packet_destroy(e.packet);
        }
      }
    }
  }

  ENetHost* m_server = nullptr;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::vector<C> m_clients;
};

// Calls from the first client of each room to the second, 50 at a time per room.
void BM_RelayCallsPerSecond(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  constexpr int kBatch = 50;
  Arena arena(rooms);
  if (!arena.ready()) return state.SkipWithError("the arena could not be set up");
  std::vector<long> expected(rooms, 0);
  for (auto _ : state) {
    for (int r = 0; r < rooms; ++r) {
      arena.sender(r)([&] {
        for (int i = 0; i < kBatch; ++i) arena.sender(r).unit->RPC("RpcHit", realtime::RpcTarget::Others, i);
      });
      expected[r] += kBatch;
    }
    arena.Flush();
    if (!arena.Until([&] {
          for (int r = 0; r < rooms; ++r)
            if (arena.receiver(r).Hits() < expected[r]) return false;
          return true;
        }))
      return state.SkipWithError("calls went missing");
  }
  state.SetItemsProcessed(state.iterations() * rooms * kBatch);
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * rooms * kBatch), benchmark::Counter::kIsRate);
}

// One call via the relay from the first client of every room at once, until each sender has
// its own echo; against one packet from as many bare ENet clients to an echo server.
void BM_RoundTripAgainstBareEcho(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  Arena arena(rooms);
  BareEcho bare(rooms);
  if (!arena.ready() || !bare.ready()) return state.SkipWithError("the arena could not be set up");
  std::vector<long> expected(rooms, 0);
  double relayUs = 0, bareUs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int r = 0; r < rooms; ++r) {
      arena.sender(r)([&] { arena.sender(r).unit->RPC("RpcHit", realtime::RpcTarget::AllViaServer, 1); });
      ++expected[r];
    }
    arena.Flush();
    if (!arena.Until([&] {
          for (int r = 0; r < rooms; ++r)
            if (arena.sender(r).Hits() < expected[r]) return false;
          return true;
        }))
      return state.SkipWithError("an echo went missing");
    auto t1 = Clock::now();
    if (!bare.RoundTrip()) return state.SkipWithError("a bare echo went missing");
    auto t2 = Clock::now();
    relayUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    bareUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["relay_rtt_us"] = relayUs / n;
  state.counters["bare_rtt_us"] = bareUs / n;
  state.counters["added_rtt_us"] = (relayUs - bareUs) / n;
}

BENCHMARK(BM_RelayCallsPerSecond)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoundTripAgainstBareEcho)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
