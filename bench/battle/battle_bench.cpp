// Whole battles of the game as it is wired for play, on virtual time at a fixed step of 1/60 s:
// against the computer (embedded backend, offline rooms, the scripted player of a player past the
// first play), two clients against each other through the in-process relay in a ranked battle
// (one embedded service shared by both worlds), and the arena idling with nobody tapping fight.
// Only the stepping from the pre-match to the results panel is timed, in CPU time of the thread
// that steps (every world here is stepped on it, the embedded service answers on it too); each
// battle is set against the idle arena stepped for the same game time in the same iteration.
//
//   cmake --preset release && cmake --build --preset release --target bench_battle
//   build/release/bench/battle/bench_battle
//
// Counters: game_s_per_cpu_s (game seconds stepped per CPU second; for the relay battle, seconds
// of the two clients' shared timeline, so both worlds' frames are in its cost), vs_idle (that
// rate over the idle arena's), game_s (game seconds of one battle) and world_bytes (the growth
// of the process's resident set from before the world was built to the end of the battle).

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/zunt/composition_root.h"
#include "battle/definitions/enums.h"
#include "battle/fsm/match_fsm.h"
#include "data/local_game_data.h"
#include "match/results/victory_showdown.h"
#include "platform/backend/document.h"
#include "platform/engine/engine.h"
#include "platform/realtime/in_process_relay.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "server/backend/service.h"
#include "startup/scene_loader.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kRank = 4;
constexpr std::uint32_t kSeed = 4;
// Enough for the road to the arena, the wait, the pre-match and the whole match clock.
constexpr int kMaxFrames = 10 * 60 * 60;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The process's resident set, in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

engine::WorldSettings Settings(const std::string& dataPath, const std::string& name) {
  engine::WorldSettings s;
  s.name = name;
  s.dataPath = dataPath;
  s.seed = 12345;
  s.echoLog = false;
  s.deviceUniqueIdentifier = "bench-device-" + name;
  return s;
}

std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

bool InPreMatch() {
  auto* fsm = MatchFSM::Find();
  return fsm && fsm->state() == FSMState::Prematch;
}

// The results panel of the battle under way, found once at its pre-match so that the timed
// frames do not pay for a search of the scene each.
class ResultsPanel {
 public:
  bool Find() {
    m_panel = VictoryShowdown::Find();
    return m_panel.Get() != nullptr;
  }
  bool Shown() const {
    auto* panel = m_panel.Get();
    if (!panel) return false;
    for (auto* result : {panel->victory.Get(), panel->defeat.Get(), panel->draw.Get()})
      if (result && result->activeInHierarchy()) return true;
    return false;
  }

 private:
  engine::Handle<VictoryShowdown> m_panel;
};

// The stored document of `userId` made that of a player past the first play at `rank`, as the
// service's own handlers would leave it (stars counted by the service's battle table).
bool PlaceAtRank(const std::string& databasePath, const std::string& userId, int rank) {
  std::ifstream in(engine::ContentFolder() + "/balance/battle.json");
  const auto table = backend::Json::parse(in, nullptr, false);
  if (!table.is_object() || !table.contains("rankStars")) return false;
  int stars = 1;
  for (int r = 1; r < rank; ++r) stars += table["rankStars"][static_cast<std::size_t>(r - 1)].get<int>();
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  if (!st.Step()) return false;
  server::PlayerStore store(db, st.Int(0));
  auto general = *store.Section("general");
  general["firstPlay"] = false;
  store.SetSection("general", general);
  auto ranking = *store.Section("ranking");
  ranking["totalStars"] = stars;
  ranking["playerBattles"] = 2 * rank;
  ranking["matchesWon"] = 2 * rank;
  store.SetSection("ranking", ranking);
  return true;
}

// One client: a world on its own data folder and the game installed in it.
struct Client {
  std::string name;
  testing_support::TempFolder dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<zunt::CompositionRoot> game;
  std::string lastPrinted;

  template <class F>
  auto operator()(F&& fn) {
    engine::World::Scope scope(*world);
    return fn();
  }

  bool Start(const std::function<void(zunt::Options&)>& configure) {
    game.reset();
    world = std::make_unique<engine::World>(Settings(dir.path(), name));
    return (*this)([&] {
      zunt::Options options;
      options.splashSeconds = 0.5f;
      options.print = [this](const std::string& line) { lastPrinted = line; };
      configure(options);
      game = std::make_unique<zunt::CompositionRoot>(options);
      return game->Install();
    });
  }
  // The first start of a new player, up to the main screen with the balances in.
  bool ReachMainScreen() {
    return world->StepUntil(
        [&] { return (*this)(ActiveScene) == SceneLoader::sceneMainScreen && lastPrinted.rfind("player ", 0) == 0; },
        kMaxFrames, kDt);
  }
  std::string UserId() {
    return (*this)([] { return Game::Backend::LocalGameData::GeneralData().UserID(); });
  }
  void Stop() {
    if (world) (*this)([&] { game.reset(); });
    world.reset();
  }
  ~Client() { Stop(); }
};

struct Measure {
  double cpuSeconds = 0;
  double gameSeconds = 0;
  bool ok = false;
};

// Steps every world one frame at a time while `running` holds, timing only that.
Measure StepTimed(const std::vector<Client*>& clients, const std::function<bool()>& running, int maxFrames) {
  Measure m;
  const double start = ThreadCpuSeconds();
  int frames = 0;
  while (frames < maxFrames && running()) {
    for (Client* c : clients) c->world->Step(kDt);
    ++frames;
  }
  m.cpuSeconds = ThreadCpuSeconds() - start;
  m.gameSeconds = frames * kDt;
  m.ok = frames < maxFrames;
  return m;
}

// The idle arena: a player past the first play who walks into the arena and never taps fight,
// stepped there for `gameSeconds`.
Measure IdleArena(double gameSeconds, double* worldBytes = nullptr) {
  const double before = ResidentBytes();
  Measure m;
  Client c;
  c.name = "idle";
  const std::string db = c.dir.File("backend.sqlite");
  if (!c.Start([&](zunt::Options& o) { o.databasePath = db; }) || !c.ReachMainScreen()) return m;
  const std::string user = c.UserId();
  c.Stop();
  if (!PlaceAtRank(db, user, kRank)) return m;
  if (!c.Start([&](zunt::Options& o) { o.databasePath = db; }) || !c.ReachMainScreen()) return m;
  c([] { SceneLoader::Load(SceneLoader::sceneGameplay); });
  if (!c.world->StepUntil([&] { return c(ActiveScene) == SceneLoader::sceneGameplay; }, kMaxFrames, kDt)) return m;
  // A moment for the arena to settle (lobby joined, panels in) before the timing.
  c.world->StepFrames(120, kDt);
  const int frames = static_cast<int>(gameSeconds / kDt + 0.5);
  int stepped = 0;
  m = StepTimed({&c}, [&] { return stepped++ < frames; }, frames + 1);
  if (worldBytes) *worldBytes = ResidentBytes() - before;
  return m;
}

// The first start of a new player, to the main screen: their account's id, empty when the road
// did not get there.
std::string FirstStart(Client& c, const std::function<void(zunt::Options&)>& backendOf) {
  if (!c.Start(backendOf) || !c.ReachMainScreen()) return {};
  std::string user = c.UserId();
  c.Stop();
  return user;
}

// The second start of a player past the first play, with the scripted player that walks from the
// main screen to the arena and fights one battle.
bool StartScriptedPlayer(Client& c, const std::function<void(zunt::Options&)>& backendOf, std::uint32_t seed,
                         int arenaWaitSeconds) {
  return c.Start([&](zunt::Options& o) {
    backendOf(o);
    o.autoplaySeed = seed;
    o.autoplayBattles = 1;
    o.arenaWaitSeconds = arenaWaitSeconds;
  });
}

void ReportRates(benchmark::State& state, double cpu, double game, double idleCpu, double idleGame, int battles) {
  const double rate = cpu > 0 ? game / cpu : 0;
  const double idleRate = idleCpu > 0 ? idleGame / idleCpu : 0;
  state.counters["game_s_per_cpu_s"] = rate;
  state.counters["idle_game_s_per_cpu_s"] = idleRate;
  state.counters["vs_idle"] = idleRate > 0 ? rate / idleRate : 0;
  state.counters["game_s"] = battles > 0 ? game / battles : 0;
  state.counters["us_per_frame"] = game > 0 ? cpu / (game / kDt) * 1e6 : 0;
}

void BM_ComputerBattle(benchmark::State& state) {
  double cpu = 0, game = 0, idleCpu = 0, idleGame = 0, bytes = 0;
  int battles = 0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    Client c;
    c.name = "player";
    const std::string db = c.dir.File("backend.sqlite");
    auto embedded = [&](zunt::Options& o) { o.databasePath = db; };
    const std::string user = FirstStart(c, embedded);
    // A short arena wait: the computer comes soon after the fight tap.
    if (user.empty() || !PlaceAtRank(db, user, kRank) || !StartScriptedPlayer(c, embedded, kSeed, 1)) {
      state.SkipWithError("the player could not be set up");
      return;
    }
    if (!c.world->StepUntil([&] { return c(InPreMatch); }, kMaxFrames, kDt)) {
      state.SkipWithError("no pre-match against the computer");
      return;
    }
    ResultsPanel results;
    if (!c([&] { return results.Find(); })) {
      state.SkipWithError("no results panel in the battle's scene");
      return;
    }
    const Measure m = StepTimed({&c}, [&] { return !c([&] { return results.Shown(); }); }, kMaxFrames);
    if (!m.ok) {
      state.SkipWithError("the battle against the computer never reached the results");
      return;
    }
    state.SetIterationTime(m.cpuSeconds);
    // The first battle grows the heap the most; later ones reuse what it freed.
    bytes = std::max(bytes, ResidentBytes() - before);
    c.Stop();
    const Measure idle = IdleArena(m.gameSeconds);
    if (!idle.ok) {
      state.SkipWithError("the idle arena could not be set up");
      return;
    }
    cpu += m.cpuSeconds;
    game += m.gameSeconds;
    idleCpu += idle.cpuSeconds;
    idleGame += idle.gameSeconds;
    ++battles;
  }
  ReportRates(state, cpu, game, idleCpu, idleGame, battles);
  state.counters["world_bytes"] = bytes;
}

void BM_RelayBattle(benchmark::State& state) {
  double cpu = 0, game = 0, idleCpu = 0, idleGame = 0;
  int battles = 0;
  for (auto _ : state) {
    testing_support::TempFolder shared;
    const std::string db = shared.File("backend.sqlite");
    std::string error;
    server::ServiceOptions serviceOptions;
    serviceOptions.databasePath = db;
    std::shared_ptr<server::BackendService> service = server::BackendService::Open(serviceOptions, &error);
    realtime::InProcessRelay relay;
    auto online = [&](zunt::Options& o) {
      o.endpoint = service;
      o.inProcessRelay = &relay;
    };
    Client a, b;
    a.name = "a";
    b.name = "b";
    const std::string userA = service ? FirstStart(a, online) : "";
    const std::string userB = service ? FirstStart(b, online) : "";
    // The players' documents are edited while no service holds the store.
    service.reset();
    const bool placed = !userA.empty() && !userB.empty() && PlaceAtRank(db, userA, kRank) && PlaceAtRank(db, userB, kRank);
    if (placed) service = server::BackendService::Open(serviceOptions, &error);
    // A long arena wait: the two meet each other, not the computer.
    constexpr int kWait = 120;
    if (!service || !StartScriptedPlayer(a, online, kSeed, kWait) || !StartScriptedPlayer(b, online, kSeed + 1, kWait)) {
      state.SkipWithError(("the players could not be set up: " + error).c_str());
      return;
    }
    // Both worlds on one timeline, up to the pre-match on both.
    int frames = 0;
    while (!(a(InPreMatch) && b(InPreMatch)) && frames++ < kMaxFrames) {
      a.world->Step(kDt);
      b.world->Step(kDt);
    }
    if (frames >= kMaxFrames) {
      state.SkipWithError("the two players never met in a pre-match");
      return;
    }
    ResultsPanel resultsA, resultsB;
    if (!a([&] { return resultsA.Find(); }) || !b([&] { return resultsB.Find(); })) {
      state.SkipWithError("no results panel in the battle's scene");
      return;
    }
    const Measure m = StepTimed(
        {&a, &b}, [&] { return !(a([&] { return resultsA.Shown(); }) && b([&] { return resultsB.Shown(); })); },
        kMaxFrames);
    if (!m.ok) {
      state.SkipWithError("the relay battle never reached the results on both");
      return;
    }
    state.SetIterationTime(m.cpuSeconds);
    a.Stop();
    b.Stop();
    const Measure idle = IdleArena(m.gameSeconds);
    if (!idle.ok) {
      state.SkipWithError("the idle arena could not be set up");
      return;
    }
    cpu += m.cpuSeconds;
    game += m.gameSeconds;
    idleCpu += idle.cpuSeconds;
    idleGame += idle.gameSeconds;
    ++battles;
  }
  ReportRates(state, cpu, game, idleCpu, idleGame, battles);
}

// The arena alone, for as long as a battle against the computer lasts at most (its clock and
// the pre-match): the floor the battles are set against.
void BM_IdleArena(benchmark::State& state) {
  constexpr double kSeconds = MatchFSM::preMatchDuration + MatchFSM::NormalModeDuration +
                              MatchFSM::FastModeDuration + MatchFSM::DuelDuration;
  double cpu = 0, game = 0, bytes = 0;
  for (auto _ : state) {
    double grown = 0;
    const Measure m = IdleArena(kSeconds, &grown);
    bytes = std::max(bytes, grown);
    if (!m.ok) {
      state.SkipWithError("the idle arena could not be set up");
      return;
    }
    state.SetIterationTime(m.cpuSeconds);
    cpu += m.cpuSeconds;
    game += m.gameSeconds;
  }
  state.counters["game_s_per_cpu_s"] = cpu > 0 ? game / cpu : 0;
  state.counters["us_per_frame"] = game > 0 ? cpu / (game / kDt) * 1e6 : 0;
  state.counters["world_bytes"] = bytes;
}

BENCHMARK(BM_IdleArena)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ComputerBattle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelayBattle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
