// Calls through the networked relay over loopback between pairs of clients, one pair per room,
// and the round trip of a call via the relay set against a bare ENet echo measured in the same
// run. Client worlds are stepped on a crew of threads of their own (each world always on the
// same thread), the bare echo's clients on a crew of the same size; the relay serves on its
// network thread and its pool of room threads, the echo server on one thread. A run counts only
// if the relay kept every client and frame: one that shed load would look fast.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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

// Threads that each run their share of a job and report back. Idle, they sleep, so the crew
// of one side takes no time from the other while that one is measured; a job costs both sides
// one wake-up.
class Crew {
 public:
  explicit Crew(int size) {
    for (int i = 0; i < size; ++i) m_threads.emplace_back([this, i] { Loop(i); });
  }
  ~Crew() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
      ++m_generation;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
  }
  int size() const { return static_cast<int>(m_threads.size()); }
  // Runs job(i) on every thread i; returns when all have finished.
  void Run(std::function<void(int)> job) {
    {
      std::lock_guard lock(m_mutex);
      m_job = std::move(job);
      m_done = 0;
      ++m_generation;
    }
    m_wake.notify_all();
    // Asleep rather than spinning: the measured threads get every processor there is.
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return m_done == size(); });
  }

 private:
  void Loop(int i) {
    std::uint64_t seen = 0;
    for (;;) {
      std::function<void(int)>* job;
      {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_generation != seen; });
        seen = m_generation;
        if (m_stop) return;
        job = &m_job;
      }
      (*job)(i);
      {
        std::lock_guard lock(m_mutex);
        ++m_done;
      }
      m_finished.notify_one();
    }
  }

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake, m_finished;
  std::function<void(int)> m_job;
  std::uint64_t m_generation = 0;
  int m_done = 0;
  bool m_stop = false;
};

// Threads stepping the clients whose round trips are timed: the first players of the rooms on
// the relay's side, the echo's clients on the other; the same number on both sides. The rooms'
// second players have as many threads of their own.
int TimedThreads(int clients) { return std::min(clients, 4); }
constexpr auto kDonePace = std::chrono::microseconds(50);

// One timed job of a crew: each thread first runs `start` for its share of the clients, then
// services them (`step` services one and tells whether it is done) until every thread's share is
// done, bounded by 30 s of real time (false then). The moment the last share is done goes into
// `finishedAt`. A done thread goes on servicing its clients at a gentler pace, leaving the
// processors to the threads whose clients still wait.
template <class C>
bool ServiceUntil(Crew& crew, std::vector<C>& clients, Clock::time_point& finishedAt,
                  const std::function<bool(int, C&)>& step, const std::function<void(int, C&)>& start) {
  std::atomic<bool> ok{true};
  std::atomic<int> threadsDone{0};
  crew.Run([&](int t) {
    if (start)
      for (std::size_t i = t; i < clients.size(); i += crew.size()) start(static_cast<int>(i), clients[i]);
    const auto end = Clock::now() + std::chrono::seconds(30);
    bool counted = false;
    for (;;) {
      bool all = true;
      for (std::size_t i = t; i < clients.size(); i += crew.size())
        all = step(static_cast<int>(i), clients[i]) && all;
      if (all && !counted) {
        counted = true;
        if (++threadsDone == crew.size()) finishedAt = Clock::now();
      }
      if (threadsDone.load() == crew.size()) return;
      if (counted) std::this_thread::sleep_for(kDonePace);
      if (Clock::now() > end) {
        ok = false;
        return;
      }
    }
  });
  return ok;
}
// Connection slots of both servers: the relay's default, or what the rooms need. ENet walks
// every slot each time it is serviced, so both must have the same.
std::size_t Slots(int clients) { return std::max<std::size_t>(1024, clients + 64); }

// Enough descriptors for a thousand rooms: every client has a socket of its own.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

struct Client {
  std::unique_ptr<engine::World> world;
  engine::Handle<realtime::NetworkView> unit;
  long expected = 0;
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
// both have. Client i lives on crew thread i % crew size: the crew's size is even, so the first
// players are on half the threads and the second players on the other half.
class Arena {
 public:
  explicit Arena(int rooms) : m_crew(2 * TimedThreads(rooms)) {
    RaiseFileLimit();
    relay::RelayServer::Options options;
    options.maxPeers = Slots(2 * rooms);
    options.maxPeersPerAddress = 0;  // every client here comes from loopback
    m_server = std::make_unique<relay::RelayServer>(options);
    if (!m_server->Start(0, "127.0.0.1") || !m_server->StartThread()) return;
    m_clients.resize(2 * rooms);
    const std::uint16_t port = m_server->port();
    ForEach([&](int i, Client& c) {
      c.world = std::make_unique<engine::World>(Settings("bench-" + std::to_string(i)));
      c([&] {
        Network::UseServer("127.0.0.1", port, 30000);
        engine::Resources::Register("Bench/Unit", [](engine::GameObject& root) {
          root.AddComponent<realtime::NetworkView>();
          root.AddComponent<Sink>();
        });
        Network::ConnectUsingSettings("bench");
      });
    });
    if (!StepUntil([](int, Client& c) { return c([] { return Network::connected(); }); })) return;
    ForEach([&](int i, Client& c) {
      if (i % 2 == 0) c([&] { Network::CreateRoom("room-" + std::to_string(i / 2), {}); });
    });
    if (!StepUntil([](int i, Client& c) { return i % 2 == 1 || c([] { return Network::inRoom(); }); })) return;
    ForEach([&](int i, Client& c) {
      if (i % 2 == 1) c([&] { Network::JoinRoom("room-" + std::to_string(i / 2)); });
      if (i % 2 == 0)
        c.unit = c([] { return Network::Instantiate("Bench/Unit")->GetComponent<realtime::NetworkView>(); });
    });
    std::vector<int> ids(rooms);
    for (int r = 0; r < rooms; ++r) ids[r] = sender(r)([&] { return sender(r).unit->viewID(); });
    if (!StepUntil([&](int i, Client& c) {
          if (i % 2 == 0) return true;
          if (!c.unit) c.unit = c([&] { return Network::GetView(ids[i / 2]); });
          return c.unit.Get() != nullptr;
        }))
      return;
    m_ready = true;
  }
  ~Arena() {
    ForEach([](int, Client& c) { c.world.reset(); });
    if (m_server) m_server->Stop();
  }

  bool ready() const { return m_ready; }
  // When the last thread saw its clients done in the last job: the time a job's answers took,
  // without the wake-up of the thread that waits for the crew.
  Clock::time_point finishedAt() const { return m_finishedAt; }
  int rooms() const { return static_cast<int>(m_clients.size() / 2); }
  Client& sender(int r) { return m_clients[2 * r]; }
  relay::RelayServer& server() { return *m_server; }

  // fn(i, client) for every client, on its own thread.
  void ForEach(const std::function<void(int, Client&)>& fn) {
    m_crew.Run([&](int t) {
      for (std::size_t i = t; i < m_clients.size(); i += m_crew.size()) fn(static_cast<int>(i), m_clients[i]);
    });
  }
  // First `start` for each of a thread's clients, then steps its worlds until `done` holds for
  // all of them; one job, bounded by 30 s of real time.
  // Every world goes on being stepped until all are done, as a running game would be: its
  // client keeps answering the relay and sends again what the network lost.
  bool StepUntil(const std::function<bool(int, Client&)>& done, const std::function<void(int, Client&)>& start = {}) {
    return ServiceUntil<Client>(
        m_crew, m_clients, m_finishedAt,
        [&](int i, Client& c) {
          c.world->Step(0);
          return done(i, c);
        },
        start);
  }

 private:
  Crew m_crew;
  std::unique_ptr<relay::RelayServer> m_server;
  std::vector<Client> m_clients;
  bool m_ready = false;
  Clock::time_point m_finishedAt{};
};

// A bare ENet echo: a server thread that sends every packet back, and `count` clients on a crew.
class BareEcho {
 public:
  explicit BareEcho(int count) : m_crew(TimedThreads(count)) {
    RaiseFileLimit();
    realtime::EnsureENet();
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    m_server = enet_host_create(&address, Slots(2 * count), 1, 0, 0);
    if (!m_server) return;
    // As the relay's.
    enet_socket_set_option(m_server->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
    enet_socket_set_option(m_server->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
    enet_socket_get_address(m_server->socket, &address);
    m_thread = std::thread([this] {
      ENetEvent e;
      while (!m_stop) {
        while (enet_host_service(m_server, &e, 1) > 0)
          if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_peer_send(e.peer, 0, e.packet);
        enet_host_flush(m_server);
      }
    });
    m_clients.resize(count);
    for (auto& c : m_clients) {
      c.host = enet_host_create(nullptr, 1, 1, 0, 0);
      c.peer = enet_host_connect(c.host, &address, 1, 0);
    }
    m_ready = Until([](C& c) { return c.connected; });
  }
  ~BareEcho() {
    for (auto& c : m_clients) enet_host_destroy(c.host);
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_server) enet_host_destroy(m_server);
  }
  bool ready() const { return m_ready; }
  // When the last thread saw its clients done in the last job: the time a job's answers took,
  // without the wake-up of the thread that waits for the crew.
  Clock::time_point finishedAt() const { return m_finishedAt; }
  // Every client sends one small packet and waits for its echo.
  bool RoundTrip() {
    const std::uint8_t payload[16] = {};
    return Until(
        [](C& c) { return c.echoes > 0; },
        [&](C& c) {
          c.echoes = 0;
          enet_peer_send(c.peer, 0, enet_packet_create(payload, sizeof payload, ENET_PACKET_FLAG_RELIABLE));
          enet_host_flush(c.host);
        });
  }

 private:
  struct C {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    int echoes = 0;
  };
  static void Service(C& c) {
    ENetEvent e;
    while (enet_host_service(c.host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        ++c.echoes;
        enet_packet_destroy(e.packet);
      }
    }
  }
  // First `start` for each client on its thread, then service until `done` holds for each.
  bool Until(const std::function<bool(C&)>& done, const std::function<void(C&)>& start = {}) {
    return ServiceUntil<C>(
        m_crew, m_clients, m_finishedAt,
        [&](int, C& c) {
          Service(c);
          return done(c);
        },
        start ? std::function<void(int, C&)>([&](int, C& c) { start(c); }) : std::function<void(int, C&)>());
  }

  Crew m_crew;
  ENetHost* m_server = nullptr;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::vector<C> m_clients;
  bool m_ready = false;
  Clock::time_point m_finishedAt{};
};

// The relay with bare ENet clients that speak the wire themselves, driven exactly as the echo's
// clients are: the relay's own part of a round trip, without the client worlds'.
class WireArena {
 public:
  explicit WireArena(int rooms) : m_crew(2 * TimedThreads(rooms)) {
    RaiseFileLimit();
    relay::RelayServer::Options options;
    options.maxPeers = Slots(2 * rooms);
    options.maxPeersPerAddress = 0;
    m_server = std::make_unique<relay::RelayServer>(options);
    if (!m_server->Start(0, "127.0.0.1") || !m_server->StartThread()) return;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = m_server->port();
    m_clients.resize(2 * rooms);
    for (auto& c : m_clients) {
      c.host = enet_host_create(nullptr, 1, 1, 0, 0);
      c.peer = enet_host_connect(c.host, &address, 1, 0);
    }
    if (!Until([](int, C& c) { return c.connected; })) return;
    if (!Until([](int, C& c) { return c.welcomed; },
               [](int, C& c) { Send(c, realtime::wire::Hello{realtime::wire::kProtocolVersion, "bench", "b"}); }))
      return;
    if (!Until([](int i, C& c) { return i % 2 == 1 || c.joined; },
               [](int i, C& c) {
                 if (i % 2 == 0) Send(c, realtime::wire::CreateRoom{"room-" + std::to_string(i / 2), {}, {}});
               }))
      return;
    m_ready = Until([](int i, C& c) { return i % 2 == 0 || c.joined; },
                    [](int i, C& c) {
                      if (i % 2 == 1) Send(c, realtime::wire::JoinRoom{"room-" + std::to_string(i / 2)});
                    });
  }
  ~WireArena() {
    for (auto& c : m_clients) enet_host_destroy(c.host);
    if (m_server) m_server->Stop();
  }
  bool ready() const { return m_ready; }
  // When the last thread saw its clients done in the last job: the time a job's answers took,
  // without the wake-up of the thread that waits for the crew.
  Clock::time_point finishedAt() const { return m_finishedAt; }
  relay::RelayServer& server() { return *m_server; }
  // A call via the relay from the first client of every room, until each has its own echo.
  bool RoundTrip() {
    return Until([](int i, C& c) { return i % 2 == 1 || c.calls >= c.expected; },
                 [](int i, C& c) {
                   ++c.expected;
                   if (i % 2 == 0) Send(c, realtime::wire::Call{3, realtime::RpcTarget::AllViaServer, "RpcHit", {engine::Value(1)}});
                 });
  }
  // Untimed: the second players hear theirs.
  bool Drain() {
    return Until([](int i, C& c) { return i % 2 == 0 || c.calls >= c.expected; });
  }

 private:
  struct C {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false, welcomed = false, joined = false;
    long calls = 0, expected = 0;
  };
  static void Send(C& c, const realtime::wire::Message& m) {
    realtime::wire::Bytes bytes;
    realtime::wire::Encode(m, bytes);
    enet_peer_send(c.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(c.host);
  }
  static void Service(C& c) {
    ENetEvent e;
    while (enet_host_service(c.host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      // The kind byte is enough to tell the answers apart.
      const std::uint8_t kind = e.packet->dataLength > 0 ? e.packet->data[0] : 0;
      if (kind == realtime::wire::KindOf<realtime::wire::Welcome>()) c.welcomed = true;
      if (kind == realtime::wire::KindOf<realtime::wire::JoinedRoom>()) c.joined = true;
      if (kind == realtime::wire::KindOf<realtime::wire::CallFrom>()) ++c.calls;
      enet_packet_destroy(e.packet);
    }
  }
  bool Until(const std::function<bool(int, C&)>& done, const std::function<void(int, C&)>& start = {}) {
    return ServiceUntil<C>(
        m_crew, m_clients, m_finishedAt,
        [&](int i, C& c) {
          Service(c);
          return done(i, c);
        },
        start);
  }

  Crew m_crew;
  std::unique_ptr<relay::RelayServer> m_server;
  std::vector<C> m_clients;
  bool m_ready = false;
  Clock::time_point m_finishedAt{};
};

// A relay that sheds load (drops frames or clients, holds back what it buffers) would look
// fast: a run is good only if the relay kept everything and everyone. Its stats are at most a
// tenth of a second old, so they are read once they have caught up with the run.
bool KeptEverything(benchmark::State& state, relay::RelayServer& server, int rooms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const auto s = server.stats();
  if (s.clients != static_cast<std::size_t>(2 * rooms) || s.core.droppedFrames || s.core.capRefusals ||
      s.core.overloadedPeers || s.backlogDrops || s.helloTimeouts || s.madeWay) {
    state.SkipWithError(("the relay shed load: " + std::to_string(s.clients) + " clients of " +
                         std::to_string(2 * rooms) + ", " + std::to_string(s.core.droppedFrames) + " frames dropped, " +
                         std::to_string(s.core.capRefusals) + " held back, " +
                         std::to_string(s.core.overloadedPeers + s.backlogDrops) + " clients dropped for overload")
                            .c_str());
    return false;
  }
  return true;
}

void ReportRelay(benchmark::State& state, relay::RelayServer& server) {
  const auto s = server.stats();
  state.counters["room_kb_largest"] = static_cast<double>(s.core.largestRoomMemory) / 1024;
  state.counters["backlog_kb_largest"] = static_cast<double>(s.largestBacklogBytes) / 1024;
  state.counters["queued_kb"] = static_cast<double>(s.core.queuedBytes) / 1024;
}

// Calls from the first client of each room to the second, 50 at a time per room.
void BM_RelayCallsPerSecond(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  constexpr int kBatch = 50;
  Arena arena(rooms);
  if (!arena.ready()) return state.SkipWithError("the arena could not be set up");
  for (auto _ : state) {
    if (!arena.StepUntil([](int i, Client& c) { return i % 2 == 0 || c.Hits() >= c.expected; },
                         [&](int i, Client& c) {
                           if (i % 2 == 1) {
                             c.expected += kBatch;
                             return;
                           }
                           c([&] {
                             for (int n = 0; n < kBatch; ++n) c.unit->RPC("RpcHit", realtime::RpcTarget::Others, n);
                             Network::SendOutgoingCommands();
                           });
                         }))
      return state.SkipWithError("calls went missing");
  }
  state.SetItemsProcessed(state.iterations() * rooms * kBatch);
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * rooms * kBatch), benchmark::Counter::kIsRate);
  if (!KeptEverything(state, arena.server(), rooms)) return;
  ReportRelay(state, arena.server());
}

// One call via the relay from the first client of every room at once, until each sender has
// its own echo; against one packet from as many bare ENet clients to an echo server.
void BM_RoundTripAgainstBareEcho(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  Arena arena(rooms);
  BareEcho bare(rooms);
  if (!arena.ready() || !bare.ready()) return state.SkipWithError("the arena could not be set up");
  double relayUs = 0, bareUs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!arena.StepUntil([](int i, Client& c) { return i % 2 == 1 || c.Hits() >= c.expected; },
                         [&](int i, Client& c) {
                           ++c.expected;
                           if (i % 2 == 1) return;
                           c([&] {
                             c.unit->RPC("RpcHit", realtime::RpcTarget::AllViaServer, 1);
                             Network::SendOutgoingCommands();
                           });
                         }))
      return state.SkipWithError("an echo went missing");
    const auto t1 = arena.finishedAt();
    // Untimed: the other player of each room hears the call too.
    if (!arena.StepUntil([](int i, Client& c) { return i % 2 == 0 || c.Hits() >= c.expected; }))
      return state.SkipWithError("a call went missing");
    auto t2 = Clock::now();
    if (!bare.RoundTrip()) return state.SkipWithError("a bare echo went missing");
    const auto t3 = bare.finishedAt();
    relayUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    bareUs += std::chrono::duration<double, std::micro>(t3 - t2).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["relay_rtt_us"] = relayUs / n;
  state.counters["bare_rtt_us"] = bareUs / n;
  state.counters["ratio"] = bareUs > 0 ? relayUs / bareUs : 0;
  if (!KeptEverything(state, arena.server(), rooms)) return;
  ReportRelay(state, arena.server());
}

// The same round trip with bare clients on both sides: what the relay itself adds.
void BM_RelayRoundTripWithBareClients(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  WireArena arena(rooms);
  BareEcho bare(rooms);
  if (!arena.ready() || !bare.ready()) return state.SkipWithError("the arena could not be set up");
  double relayUs = 0, bareUs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!arena.RoundTrip()) return state.SkipWithError("an echo went missing");
    const auto t1 = arena.finishedAt();
    if (!arena.Drain()) return state.SkipWithError("a call went missing");
    auto t2 = Clock::now();
    if (!bare.RoundTrip()) return state.SkipWithError("a bare echo went missing");
    const auto t3 = bare.finishedAt();
    relayUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    bareUs += std::chrono::duration<double, std::micro>(t3 - t2).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["relay_rtt_us"] = relayUs / n;
  state.counters["bare_rtt_us"] = bareUs / n;
  state.counters["ratio"] = bareUs > 0 ? relayUs / bareUs : 0;
  KeptEverything(state, arena.server(), rooms);
}

BENCHMARK(BM_RelayCallsPerSecond)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoundTripAgainstBareEcho)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RelayRoundTripWithBareClients)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
