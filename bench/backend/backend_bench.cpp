// The backend end to end: the full "REQUEST_PLAYER_DATA", a durable "GIVE_CURRENCY" and a
// durable "DEBIT_CURRENCY", sent through the real client to the real service, embedded and over
// HTTP on 127.0.0.1, with 1, 16, 64, 256 and 1,024 clients at once (each a world on its own
// thread, as separate game processes would be, its durable queue in memory as if on a disk of
// its own), beside the bare SQLite write: one row per
// transaction, write-ahead log, the service's own synchronous setting. Counters: events per
// second over all clients, the median, 99th-percentile and slowest latency from send to
// callback in microseconds, and the errors. A table of all of it, side by side, closes the run.
//
// Also: parsing a document of a hundred thousand members, and refusing one nested a hundred
// thousand levels deep. ZUNT_BENCH_WORKERS sets the HTTP server's worker threads.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/client.h"
#include "platform/backend/http_transport.h"
#include "platform/engine/engine.h"
#include "server/backend/database.h"
#include "server/backend/http_server.h"
#include "server/backend/ledger.h"
#include "server/backend/player_store.h"
#include "server/backend/service.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Via { Embedded, Http };
enum class Work { FullLoad, Credit, Debit };

const char* Name(Via v) { return v == Via::Embedded ? "embedded" : "http"; }
const char* Name(Work w) { return w == Work::FullLoad ? "full load" : w == Work::Credit ? "durable credit" : "durable debit"; }

// Fewer requests each as there are more clients, so every run takes a few seconds.
int RequestsPerClient(int clients) { return std::max(20, 3200 / clients); }

struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0, slowest = 0;
  std::int64_t errors = 0;
};
// Filled as the benchmarks run, printed as one table at the end.
std::mutex g_resultsMutex;
std::map<std::string, std::map<int, Figures>> g_results;
Figures g_bare;

std::filesystem::path FreshFolder(const std::string& name, std::filesystem::path under = std::filesystem::temp_directory_path()) {
  std::random_device rd;
  auto p = under / ("zunt-bench-" + name + "-" + std::to_string(rd()));
  std::filesystem::create_directories(p);
  return p;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

// Wraps a client's transport to wake the client's thread when an answer comes, so a thousand
// waiting clients sleep instead of polling: on the machine that measures the service, they
// would otherwise take the cores from it (each real client has its own).
class Signalling final : public backend::Transport {
 public:
  explicit Signalling(std::shared_ptr<backend::Transport> inner) : m_inner(std::move(inner)) {}
  void Send(std::string body, Done done) override {
    m_inner->Send(std::move(body), [this, done = std::move(done)](backend::TransportResult r) {
      done(std::move(r));  // posts the answer to the client's world
      {
        std::lock_guard lock(m_mutex);
        m_arrived = true;
      }
      m_wake.notify_one();
    });
  }
  void Close() override { m_inner->Close(); }
  // Waits for an answer, at most `limit`.
  void Wait(std::chrono::microseconds limit) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, limit, [&] { return m_arrived; });
    m_arrived = false;
  }

 private:
  std::shared_ptr<backend::Transport> m_inner;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_arrived = false;
};

// One client: a world of its own with the backend client, logged in as a new player.
struct BenchClient {
  std::unique_ptr<engine::World> world;
  std::shared_ptr<Signalling> transport;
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
    c.settings().retryInterval = 0.05f;
    if (via == Via::Embedded) {
      transport = std::make_shared<Signalling>(std::make_shared<backend::EmbeddedTransport>(service));
    } else {
      backend::HttpTransportOptions o{"127.0.0.1", port};
      o.connectTimeoutSeconds = 30;
      o.readTimeoutSeconds = 60;
      transport = std::make_shared<Signalling>(std::make_shared<backend::HttpTransport>(o));
    }
    c.SetTransport(transport);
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

  // Steps the world until `done`, sleeping between steps until an answer arrives (or a tenth
  // of a second passes, for the client's own timers: its retries).
  void Wait(const std::function<bool()>& done) {
    while (!done()) {
      world->Step();
      if (!done()) transport->Wait(std::chrono::milliseconds(100));
    }
  }

  void Run(Work work, int count, std::vector<double>& latencies, std::int64_t& errors) {
    engine::World::Scope scope(*world);
    for (int i = 0; i < count; ++i) {
      bool done = false;
      const auto start = Clock::now();
      auto callback = [&](const backend::Reply& r) {
        if (r.hasErrors) {
          if (errors++ < 3) std::fprintf(stderr, "bench: %s\n", r.text.c_str());
        }
        done = true;
      };
      if (work == Work::FullLoad)
        backend::EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send(callback);
      else if (work == Work::Credit)
        backend::EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 10).Send(callback);
      else
        backend::EventRequest("DEBIT_CURRENCY").SetDurable().Set("gold", 1).Send(callback);
      Wait([&] { return done; });
      latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
};

// What the clients will ask for, written straight into the file in one transaction: grants to
// credit and gold to debit.
void Provision(const std::string& databasePath, const std::vector<std::unique_ptr<BenchClient>>& pool, int grants) {
  server::Database db(databasePath);
  server::Transaction tx(db);
  server::Ledger ledger(db);
  for (const auto& c : pool) {
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, c->userId);
    if (!st.Step()) continue;
    const std::int64_t account = st.Int(0);
    for (int k = 0; k < grants; ++k)
      ledger.Owe(account, "gold", 10, server::grant_source::kRewardedVideo, "bench-" + std::to_string(k), 0);
    server::PlayerStore store(db, account);
    auto balance = store.Section("balance");
    if (!balance) continue;
    (*balance)["gold"] = 1'000'000;
    store.SetSection("balance", *balance);
  }
  tx.Commit();
}

void RunBackend(benchmark::State& state, Via via, Work work) {
  const int clients = static_cast<int>(state.range(0));
  const int perClient = RequestsPerClient(clients);
  const auto folder = FreshFolder("backend");
  // Each game keeps its durable queue on its own device's disk, which does not compete with the
  // service's: the clients' data folders are in memory here (when /dev/shm is there), so the
  // disk's syncs measured are the service's own.
  std::error_code shm;
  const auto clientFolder =
      std::filesystem::is_directory("/dev/shm", shm) ? FreshFolder("clients", "/dev/shm") : folder;
  server::ServiceOptions o;
  o.databasePath = (folder / "service.sqlite").string();
  o.log = [](engine::LogLevel, std::string_view) {};
  o.limits = server::ServiceLimits::Unlimited();
  auto service = server::BackendService::Open(std::move(o));
  std::unique_ptr<server::BackendHttpServer> http;
  if (via == Via::Http) {
    server::HttpServerSettings settings;
    settings.log = [](engine::LogLevel, std::string_view) {};
    if (const char* w = std::getenv("ZUNT_BENCH_WORKERS")) settings.workerThreads = std::atoi(w);
    http = server::BackendHttpServer::Start(service, 0, nullptr, settings);
  }

  std::vector<std::unique_ptr<BenchClient>> pool(clients);
  {
    // Each world is built on the thread that will run it.
    std::vector<std::thread> setup;
    for (int i = 0; i < clients; ++i)
      setup.emplace_back(
          [&, i] { pool[i] = std::make_unique<BenchClient>(clientFolder, i, via, service, http ? http->port() : 0); });
    for (auto& t : setup) t.join();
  }
  Provision((folder / "service.sqlite").string(), pool, perClient * static_cast<int>(state.max_iterations) + 8);

  std::vector<double> all;
  std::int64_t errors = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::int64_t> clientErrors(clients, 0);
    std::barrier start(clients + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        pool[i]->Run(work, perClient, latencies[i], clientErrors[i]);
      });
    const auto t0 = Clock::now();
    start.arrive_and_wait();
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += elapsed;
    state.SetIterationTime(elapsed);
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    for (auto e : clientErrors) errors += e;
  }
  Figures f;
  f.perSecond = static_cast<double>(all.size()) / seconds;
  f.p50 = Percentile(all, 0.50);
  f.p99 = Percentile(all, 0.99);
  f.slowest = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  f.errors = errors;
  state.SetItemsProcessed(static_cast<std::int64_t>(all.size()));
  state.counters["p50_us"] = f.p50;
  state.counters["p99_us"] = f.p99;
  state.counters["max_us"] = f.slowest;
  state.counters["errors"] = static_cast<double>(errors);
  state.counters["clients"] = clients;
  {
    std::lock_guard lock(g_resultsMutex);
    g_results[std::string(Name(via)) + " " + Name(work)][clients] = f;
  }
  {
    std::vector<std::thread> teardown;
    for (auto& c : pool) teardown.emplace_back([&c] { c.reset(); });
    for (auto& t : teardown) t.join();
  }
  if (http) http->Stop();
  service.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::remove_all(clientFolder, ec);
}

void BM_EmbeddedFullLoad(benchmark::State& s) { RunBackend(s, Via::Embedded, Work::FullLoad); }
void BM_EmbeddedCredit(benchmark::State& s) { RunBackend(s, Via::Embedded, Work::Credit); }
void BM_EmbeddedDebit(benchmark::State& s) { RunBackend(s, Via::Embedded, Work::Debit); }
void BM_HttpFullLoad(benchmark::State& s) { RunBackend(s, Via::Http, Work::FullLoad); }
void BM_HttpCredit(benchmark::State& s) { RunBackend(s, Via::Http, Work::Credit); }
void BM_HttpDebit(benchmark::State& s) { RunBackend(s, Via::Http, Work::Debit); }

#define ZUNT_CLIENTS \
  ->Arg(1)->Arg(16)->Arg(64)->Arg(256)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_EmbeddedFullLoad) ZUNT_CLIENTS;
BENCHMARK(BM_EmbeddedCredit) ZUNT_CLIENTS;
BENCHMARK(BM_EmbeddedDebit) ZUNT_CLIENTS;
BENCHMARK(BM_HttpFullLoad) ZUNT_CLIENTS->Arg(1024);
BENCHMARK(BM_HttpCredit) ZUNT_CLIENTS->Arg(1024);
BENCHMARK(BM_HttpDebit) ZUNT_CLIENTS->Arg(1024);

// The floor under every durable event: one row written in its own transaction, with the
// service's journal and synchronous settings (server::Database's own).
void BM_SqliteBareWrite(benchmark::State& state) {
  const auto folder = FreshFolder("sqlite");
  server::Database db((folder / "bare.sqlite").string());
  db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
  const std::string body(200, 'x');
  std::vector<double> latencies;
  const auto t0 = Clock::now();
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
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  state.SetItemsProcessed(state.iterations());
  g_bare.perSecond = static_cast<double>(latencies.size()) / seconds;
  g_bare.p50 = Percentile(latencies, 0.50);
  g_bare.p99 = Percentile(latencies, 0.99);
  state.counters["p50_us"] = g_bare.p50;
  state.counters["p99_us"] = g_bare.p99;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SqliteBareWrite)->MinTime(2.0);

// A request of a hundred thousand members: linear with the hash index, quadratic by a scan.
void BM_ParseHundredThousandMembers(benchmark::State& state) {
  std::string text = "{";
  for (int i = 0; i < 100000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  text += "}";
  for (auto _ : state) benchmark::DoNotOptimize(backend::ParseJson(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseHundredThousandMembers)->Unit(benchmark::kMillisecond);

void BM_RefuseHundredThousandLevels(benchmark::State& state) {
  const std::string text = std::string(100000, '[') + std::string(100000, ']');
  for (auto _ : state) benchmark::DoNotOptimize(backend::ParseJson(text));
}
BENCHMARK(BM_RefuseHundredThousandLevels)->Unit(benchmark::kMicrosecond);

void PrintTable() {
  std::printf("\nBackend, side by side (events/s, p99 ms, slowest ms, errors):\n");
  std::printf("%-24s", "");
  for (int c : {1, 16, 64, 256, 1024}) std::printf("%28d", c);
  std::printf("\n");
  for (const auto& [name, byClients] : g_results) {
    std::printf("%-24s", name.c_str());
    for (int c : {1, 16, 64, 256, 1024}) {
      auto it = byClients.find(c);
      if (it == byClients.end()) {
        std::printf("%28s", "-");
        continue;
      }
      char cell[64];
      std::snprintf(cell, sizeof cell, "%.0f/s %.1f %.0f %lld", it->second.perSecond, it->second.p99 / 1000,
                    it->second.slowest / 1000, static_cast<long long>(it->second.errors));
      std::printf("%28s", cell);
    }
    std::printf("\n");
  }
  std::printf("%-24s%28s\n", "bare sqlite write",
              (std::to_string(static_cast<long long>(g_bare.perSecond)) + "/s p99 " +
               std::to_string(g_bare.p99 / 1000).substr(0, 5) + " ms")
                  .c_str());
  auto credit = g_results.find("http durable credit");
  if (credit != g_results.end() && credit->second.count(16) && g_bare.perSecond > 0)
    std::printf("http durable credit at 16 clients: %.0f%% of the bare write rate (goal: 30%% or more)\n",
                100 * credit->second.at(16).perSecond / g_bare.perSecond);
  if (credit != g_results.end() && credit->second.count(64))
    std::printf("http durable credit at 64 clients: p99 %.1f ms (goal: under 20 ms)\n", credit->second.at(64).p99 / 1000);
  for (const char* name : {"http full load", "http durable credit"}) {
    auto it = g_results.find(name);
    if (it != g_results.end() && it->second.count(1024))
      std::printf("%s at 1024 clients: %lld errors, slowest %.0f ms (goal: none, under 1000 ms)\n", name,
                  static_cast<long long>(it->second.at(1024).errors), it->second.at(1024).slowest / 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A thousand clients over HTTP are two thousand sockets in this one process.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
