// The backend end to end: the full "REQUEST_PLAYER_DATA" and a durable "GIVE_CURRENCY", sent
// through the real client to the real service, embedded and over HTTP on 127.0.0.1, with 1, 16
// and 64 clients at once (each a world on its own thread, as separate game processes would be),
// beside a bare SQLite write of one row per transaction. Counters: events per second over all
// clients, and the median and 99th-percentile latency from send to callback, in microseconds.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/client.h"
#include "platform/backend/http_transport.h"
#include "platform/engine/engine.h"
#include "server/backend/http_server.h"
#include "server/backend/service.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Via { Embedded, Http };
enum class Work { FullLoad, GiveCurrency };

constexpr int kRequestsPerClient = 200;

std::filesystem::path FreshFolder(const std::string& name) {
  std::random_device rd;
  auto p = std::filesystem::temp_directory_path() / ("zunt-bench-" + name + "-" + std::to_string(rd()));
  std::filesystem::create_directories(p);
  return p;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

// One client: a world of its own with the backend client, logged in as a new player.
struct BenchClient {
  std::unique_ptr<engine::World> world;
  std::string userId;

  BenchClient(const std::filesystem::path& folder, int index, Via via, const std::shared_ptr<server::BackendService>& service,
              int port) {
    engine::WorldSettings s;
    s.name = "client" + std::to_string(index);
    s.dataPath = (folder / s.name).string();
    s.seed = static_cast<std::uint64_t>(index + 1);
    s.echoLog = false;
    world = std::make_unique<engine::World>(s);
    engine::World::Scope scope(*world);
    auto& c = backend::Client::Current();
    c.settings().pollInterval = 1e9f;  // no background polls in the measured traffic
    if (via == Via::Embedded)
      c.SetTransport(std::make_shared<backend::EmbeddedTransport>(service));
    else
      c.SetTransport(std::make_shared<backend::HttpTransport>(backend::HttpTransportOptions{"127.0.0.1", port}));
    Wait([&] { return c.available(); });
    bool done = false;
    backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) {
      userId = r.userId;
      done = true;
    });
    Wait([&] { return done; });
    done = false;
    backend::EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "bench").Send([&](const backend::Reply&) { done = true; });
    Wait([&] { return done; });
  }
  ~BenchClient() {
    engine::World::Scope scope(*world);
    world.reset();
  }

  // Steps the world until `done`; over HTTP the answer comes from the transport's thread, so an
  // idle step hands the core back for a moment instead of spinning against the server.
  void Wait(const std::function<bool()>& done) {
    while (!done()) {
      world->Step();
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(5));
    }
  }

  void Run(Work work, int count, std::vector<double>& latencies) {
    engine::World::Scope scope(*world);
    for (int i = 0; i < count; ++i) {
      bool done = false;
      const auto start = Clock::now();
      auto callback = [&](const backend::Reply& r) {
        if (r.hasErrors) std::fprintf(stderr, "bench: %s\n", r.text.c_str());
        done = true;
      };
      if (work == Work::FullLoad)
        backend::EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send(callback);
      else
        backend::EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 10).Send(callback);
      Wait([&] { return done; });
      latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
};

void RunBackend(benchmark::State& state, Via via, Work work) {
  const int clients = static_cast<int>(state.range(0));
  const auto folder = FreshFolder("backend");
  server::ServiceOptions o;
  o.databasePath = (folder / "service.sqlite").string();
  o.log = [](engine::LogLevel, std::string_view) {};
  auto service = server::BackendService::Open(std::move(o));
  std::unique_ptr<server::BackendHttpServer> http;
  if (via == Via::Http) http = server::BackendHttpServer::Start(service, 0);

  std::vector<std::unique_ptr<BenchClient>> pool(clients);
  {
    // Each world is built on the thread that will run it.
    std::vector<std::thread> setup;
    for (int i = 0; i < clients; ++i)
      setup.emplace_back([&, i] { pool[i] = std::make_unique<BenchClient>(folder, i, via, service, http ? http->port() : 0); });
    for (auto& t : setup) t.join();
  }
  const int perClient = kRequestsPerClient;
  if (work == Work::GiveCurrency)
    for (auto& c : pool)
      for (int k = 0; k < perClient * 4; ++k)
        if (!service->OweGrant(c->userId, "gold", 10, server::grant_source::kRewardedVideo, std::to_string(k))) break;

  std::vector<double> all;
  for (auto _ : state) {
    std::vector<std::vector<double>> latencies(clients);
    std::barrier start(clients + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        pool[i]->Run(work, perClient, latencies[i]);
      });
    const auto t0 = Clock::now();
    start.arrive_and_wait();
    for (auto& t : threads) t.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * clients * perClient);
  state.counters["p50_us"] = Percentile(all, 0.50);
  state.counters["p99_us"] = Percentile(all, 0.99);
  state.counters["clients"] = clients;
  {
    std::vector<std::thread> teardown;
    for (auto& c : pool) teardown.emplace_back([&c] { c.reset(); });
    for (auto& t : teardown) t.join();
  }
  if (http) http->Stop();
  service.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_EmbeddedFullLoad(benchmark::State& s) { RunBackend(s, Via::Embedded, Work::FullLoad); }
void BM_EmbeddedGiveCurrency(benchmark::State& s) { RunBackend(s, Via::Embedded, Work::GiveCurrency); }
void BM_HttpFullLoad(benchmark::State& s) { RunBackend(s, Via::Http, Work::FullLoad); }
void BM_HttpGiveCurrency(benchmark::State& s) { RunBackend(s, Via::Http, Work::GiveCurrency); }

#define ZUNT_CLIENTS ->Arg(1)->Arg(16)->Arg(64)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_EmbeddedFullLoad) ZUNT_CLIENTS;
BENCHMARK(BM_EmbeddedGiveCurrency) ZUNT_CLIENTS;
BENCHMARK(BM_HttpFullLoad) ZUNT_CLIENTS;
BENCHMARK(BM_HttpGiveCurrency) ZUNT_CLIENTS;

// The floor under every event: one row written in its own transaction, with the service's
// journal settings.
void BM_SqliteBareWrite(benchmark::State& state) {
  const auto folder = FreshFolder("sqlite");
  server::Database db((folder / "bare.sqlite").string());
  db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
  const std::string body(200, 'x');
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      server::Transaction tx(db);
      auto st = db.Prepare("INSERT INTO t (body) VALUES (?)");
      st.Bind(1, body).Run();
      tx.Commit();
    }
    latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["p50_us"] = Percentile(latencies, 0.50);
  state.counters["p99_us"] = Percentile(latencies, 0.99);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SqliteBareWrite);

}  // namespace

BENCHMARK_MAIN();
