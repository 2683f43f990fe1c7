#include "tests/sim/battle_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "app/zunt/composition_root.h"
#include "battle/fsm/match_fsm.h"
#include "battle/heroes/hero_model.h"
#include "battle/equipment/equipment.h"
#include "data/local_game_data.h"
#include "match/ai/opponent_templates.h"
#include "match/autoplay/auto_player.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/table/table_controller.h"
#include "startup/scene_loader.h"
#include "platform/backend/client.h"
#include "platform/backend/transport.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"
#include "platform/savefile/date_time.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "server/backend/service.h"
#include "tests/support/player_document.h"
#include "tests/support/world_fixture.h"

namespace sim {

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr double kDisconnectTimeout = 10;
// The longest match: the pre-match, the normal clock, the overtime and the duel.
constexpr double kLongestMatch =
    MatchFSM::preMatchDuration + MatchFSM::NormalModeDuration + MatchFSM::FastModeDuration + MatchFSM::DuelDuration;
// Seconds the arena waits for an opponent in the ranked scenario: long enough for both clients'
// searches to meet, so the computer never comes between them.
constexpr int kRankedArenaWait = 120;

const char* const kComputerTemplates[] = {match::kOpponentVeryEasy, match::kOpponentEasy,     match::kOpponentMedium,
                                          match::kOpponentHard,     match::kOpponentTutorial1, match::kOpponentTutorial2};

// The messages whose order decides every hero's hit points and deaths.
bool Traced(const std::string& method) {
  return method == "RPCChangeHp" || method == "RpcSetBodyHP" || method == "RpcSetIsDead" || method == "RpcSetIsKnockedOut" ||
         method == "RpcSetMaxHP";
}

std::string Ago(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

struct Account {
  std::int64_t id = 0;
  std::int64_t gold = 0, diamond = 0;
  int results = 0;
  std::int64_t lastGrant = 0;  // the ledger's newest row
  std::int64_t rewardsWin = 0;  // entries of the win-reward track taken
  backend::Json track;
};

Account ReadAccount(const std::string& databasePath, const std::string& userId) {
  Account a;
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  if (!st.Step()) return a;
  a.id = st.Int(0);
  server::PlayerStore store(db, a.id);
  if (auto balance = store.Section("balance")) {
    a.gold = balance->value("gold", 0);
    a.diamond = balance->value("diamond", 0);
  }
  if (auto general = store.Section("general")) {
    a.rewardsWin = general->value("rewardsWin", 0);
    a.track = general->value("rewards", backend::Json::array());
  }
  auto results = db.Prepare("SELECT COUNT(*) FROM battle_results WHERE account_id = ?");
  results.Bind(1, a.id);
  if (results.Step()) a.results = static_cast<int>(results.Int(0));
  auto grants = db.Prepare("SELECT COALESCE(MAX(id), 0) FROM owed_grants");
  if (grants.Step()) a.lastGrant = grants.Int(0);
  return a;
}

// What the ledger paid one account since the row `after`, by currency, and what it still owes.
struct Paid {
  std::map<std::string, std::int64_t> amount;
  int unpaid = 0;
};
Paid ReadPaid(const std::string& databasePath, std::int64_t account, std::int64_t after) {
  Paid p;
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT currency, amount, paid_at FROM owed_grants WHERE account_id = ? AND id > ?");
  st.Bind(1, account).Bind(2, after);
  while (st.Step()) {
    if (st.IsNull(2))
      ++p.unpaid;
    else
      p.amount[st.Text(0)] += st.Int(1);
  }
  return p;
}

struct Client {
  int index = 0;
  testsupport::TempDir dir;
  engine::WorldSettings settings;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::LogCapture> log;
  std::unique_ptr<zunt::CompositionRoot> root;
  std::vector<std::string> printed;
  std::string userId;

  template <class F>
  auto In(F&& fn) {
    engine::World::Scope scope(*world);
    return fn();
  }

  void Open(const RunPlan& plan) {
    world = std::make_unique<engine::World>(settings);
    In([&] {
      savefile::WallClock::Freeze(savefile::DateTime(
          savefile::DateTime::kUnixEpochTicks + plan.wallClockSeconds[index] * savefile::DateTime::kTicksPerSecond,
          savefile::DateTimeKind::Utc));
      log = std::make_unique<engine::LogCapture>();
    });
  }
  bool Install(zunt::Options options) {
    return In([&] {
      options.splashSeconds = 0.5f;
      options.print = [this](const std::string& line) { printed.push_back(line); };
      root = std::make_unique<zunt::CompositionRoot>(options);
      return root->Install();
    });
  }
  void Close() {
    if (!world) return;
    In([&] {
      root.reset();
      log.reset();
    });
    world.reset();
    printed.clear();
  }
  bool AtMainScreen() {
    return In([&] {
      return engine::SceneManager::GetActiveScene().name() == "MainScreen" && !printed.empty() &&
             printed.back().rfind("player ", 0) == 0;
    });
  }
  double Now() { return world->virtualClock()->Now(); }
};

// The state every client must agree on for one hero.
std::string HeroState(HeroModel& hero) {
  std::ostringstream out;
  out << "hp " << hero.hp() << " body " << hero.bodyHP() << (hero.isDead() ? " dead" : "") << " items";
  std::vector<std::string> items;
  for (auto& e : hero.equipments)
    if (auto* item = e.Get()) items.push_back(item->gameObject().name());
  std::sort(items.begin(), items.end());
  for (auto& i : items) out << " " << i;
  return out.str();
}

// Every networked hero of the client's scene, by view id.
std::map<int, std::string> Heroes() {
  std::map<int, std::string> out;
  for (HeroModel* hero : engine::Object::FindObjectsOfType<HeroModel>()) {
    auto* view = hero->gameObject().GetComponent<realtime::NetworkView>();
    if (!view || view->viewID() == 0) continue;
    out[view->viewID()] = HeroState(*hero);
  }
  return out;
}

// The computer battle in training mode against a chosen template, started as the arena starts its
// single-player battles: once the arena sits in the lobby, a closed room of one, then the
// opponent. The scripted player plays it from there.
class TrainingStart : public engine::Component {
 public:
  std::string opponent;
  void Start() override { StartCoroutine("Run", Run()); }

 private:
  engine::Routine Run() {
    // The scripted player waits until the opponent is there: a fight tap meanwhile would start a
    // ranked search beside this room.
    engine::Handle<AutoPlayer> player(engine::Object::FindObjectOfType<AutoPlayer>());
    if (auto* p = player.Get()) p->SetEnabled(false);
    SimpleMatchMaker* arena = nullptr;
    while (true) {
      arena = SimpleMatchMaker::Find();
      ui::Button* fight = arena ? arena->fightButton.Get() : nullptr;
      if (fight && fight->isEnabled() && fight->gameObject().activeInHierarchy() && realtime::Network::insideLobby()) break;
      co_await engine::WaitForSeconds(0.1f);
    }
    // The arena keeps the room it did not search for, and the fight tap stays out of reach.
    arena->joinedSinglePlayerRoom = true;
    if (auto* fight = arena->fightButton.Get()) fight->SetIsEnabled(false);
    realtime::RoomOptions closed;
    closed.maxPlayers = 1;
    closed.isOpen = false;
    realtime::Network::CreateRoom("", closed);
    while (!realtime::Network::inRoom()) co_await engine::WaitForSeconds(0.1f);
    arena = SimpleMatchMaker::Find();
    if (!arena) co_return;
    arena->StartSinglePlayerMatch(opponent);
    // A training battle, not the special event's: its result goes to the service.
    if (auto* table = arena->tableController.Get()) table->SetIsEventMatch(false);
    if (auto* p = player.Get()) p->SetEnabled(true);
  }
};

std::string Outcome(const engine::LogCapture& log, int* count) {
  std::string outcome;
  *count = 0;
  const std::string prefix = "TableController: the match ended in ";
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Info && e.text.rfind(prefix, 0) == 0) {
      outcome = e.text.substr(prefix.size());
      ++*count;
    }
  return outcome;
}

class Simulation {
 public:
  explicit Simulation(const RunPlan& plan) : m_plan(plan) {
    for (int i = 0; i < 2; ++i) {
      m_clients[i].index = i;
      auto& s = m_clients[i].settings;
      s = testsupport::TestSettings(m_clients[i].dir.path(), i == 0 ? "a" : "b");
      s.seed = plan.worldSeed[i];
      s.deviceUniqueIdentifier = plan.device[i];
      // The engine's own books are checked after every frame in every other test; here that check
      // would take most of a run's time, and a run's many frames repeat the same few scenes.
      s.checkInvariants = false;
    }
  }
  ~Simulation() {
    for (auto& c : m_clients) c.Close();
  }

  RunResult Run() {
    const auto t0 = std::chrono::steady_clock::now();
    std::string why = Accounts();
    const auto t1 = std::chrono::steady_clock::now();
    if (why.empty()) why = Battle();
    const auto t2 = std::chrono::steady_clock::now();
    if (std::getenv("ZUNT_SIM_TIMING"))
      std::fprintf(stderr, "accounts %.1f s, battle %.1f s, game time %.1f s\n",
                   std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count(),
                   m_clients[0].world ? m_clients[0].Now() : 0.0);
    if (why.empty()) why = Check();
    // Every client's log, for a run that is being looked into.
    if (std::getenv("ZUNT_SIM_LOG"))
      for (auto& c : m_clients)
        if (c.log)
          for (const auto& e : c.log->Entries())
            std::fprintf(stderr, "client %d [%d] %s\n", c.index, static_cast<int>(e.level), e.text.c_str());
    RunResult result;
    result.passed = why.empty();
    result.broken = why;
    for (int i = 0; i < 2; ++i) {
      result.trace[i] = m_trace[i];
      result.outcome[i] = m_outcome[i];
    }
    result.winnersReported = m_winnersReported;
    result.faultStruck = m_faultAt >= 0 && !m_faultSkipped && m_plan.fault != Fault::None;
    result.report = Report(why);
    return result;
  }

 private:
  std::string DatabasePath() const { return m_serviceDir.path() + "/backend.sqlite"; }

  std::shared_ptr<server::BackendService> OpenService(std::string* error) {
    server::ServiceOptions options;
    options.databasePath = DatabasePath();
    options.adStandIn = true;  // as the game's own embedded service
    options.clock = [this] { return m_plan.serviceClockSeconds + static_cast<std::int64_t>(m_serviceElapsed); };
    return server::BackendService::Open(options, error);
  }

  int Players() const { return m_plan.scenario == Scenario::Ranked ? 2 : 1; }

  // A first start of each player to the main screen, then their documents past the first play
  // at one rank: the accounts the battle starts from.
  std::string Accounts() {
    std::string error;
    auto service = OpenService(&error);
    if (!service) return "the service did not open: " + error;
    for (int i = 0; i < Players(); ++i) {
      auto& c = m_clients[i];
      c.Open(m_plan);
      zunt::Options options;
      options.endpoint = service;
      if (!c.Install(options)) return "client " + std::to_string(i) + " did not install";
      bool up = false;
      for (int f = 0; f < 20 * 120 && !up; ++f) {
        c.world->Step(0.05);
        m_serviceElapsed += 0.05;
        up = c.AtMainScreen();
      }
      if (!up) return "client " + std::to_string(i) + " never reached the main screen on its first start";
      c.userId = c.In([] { return Game::Backend::LocalGameData::GeneralData().UserID(); });
      c.Close();
    }
    service.reset();
    const int rank = 3 + static_cast<int>(m_plan.seed % 6);
    for (int i = 0; i < Players(); ++i) {
      testsupport::FinishTutorialInDocument(DatabasePath(), m_clients[i].userId);
      testsupport::PlaceAtRankInDocument(DatabasePath(), m_clients[i].userId, rank, engine::ContentFolder());
      m_before[i] = ReadAccount(DatabasePath(), m_clients[i].userId);
    }
    return {};
  }

  int IndexOf(engine::World* world) const {
    for (int i = 0; i < 2; ++i)
      if (m_clients[i].world.get() == world) return i;
    return -1;
  }

  bool Filter(const realtime::RelayFrame& frame) {
    const int i = IndexOf(frame.world);
    if (i < 0) return true;
    if (m_plan.filter && !m_plan.filter(frame)) return false;
    if (frame.direction != realtime::RelayFrame::Direction::ToClient || !frame.message) return true;
    if (auto* call = std::get_if<realtime::wire::CallFrom>(frame.message); call && Traced(call->call.method)) {
      std::string line = call->call.method + " " + std::to_string(call->call.viewId);
      for (auto& a : call->call.args) line += " " + a.ToString();
      m_trace[i].push_back(line);
      m_lastSend = std::max(m_lastSend, m_clients[0].Now());
    }
    return true;
  }

  bool Quit(int i) { return m_clients[i].world && m_clients[i].world->quitRequested(); }

  MatchFSM* Fsm(int i) {
    return m_clients[i].In([] { return MatchFSM::Find(); });
  }

  std::string Battle() {
    std::string error;
    auto service = OpenService(&error);
    if (!service) return "the service did not open again: " + error;
    realtime::InProcessRelay::Settings relaySettings;
    relaySettings.seed = m_plan.relaySeed;
    relaySettings.disconnectTimeout = kDisconnectTimeout;
    relaySettings.core.verifyIdentity = [s = service.get()](const std::string& user, const std::string& ticket) {
      return s->VerifyRelayTicket(user, ticket);
    };
    relaySettings.core.onTwoPlayers = [this, s = service.get()](const std::string& first, const std::string& second) {
      m_met = true;
      s->RecordRoom(first, second);
    };
    m_relay = std::make_unique<realtime::InProcessRelay>(relaySettings);
    m_relay->SetFrameFilter([this](const realtime::RelayFrame& frame) { return Filter(frame); });

    for (int i = 0; i < Players(); ++i) {
      auto& c = m_clients[i];
      c.Open(m_plan);
      m_relay->SetConditions(*c.world, m_plan.link[i]);
      zunt::Options options;
      options.endpoint = service;
      options.inProcessRelay = m_relay.get();
      options.autoplaySeed = m_plan.autoplaySeed[i];
      options.autoplayBattles = 1;
      options.arenaWaitSeconds = m_plan.scenario == Scenario::Ranked ? kRankedArenaWait : 1;
      if (!c.Install(options)) return "client " + std::to_string(i) + " did not install";
      if (m_plan.scenario == Scenario::Computer)
        c.In([&] {
          // Once: the arena that loads after the panel is the scripted player's to leave.
          auto started = std::make_shared<bool>(false);
          engine::SceneManager::AddSceneExtension(
              SceneLoader::sceneGameplay, [opponent = m_plan.computerTemplate, started](engine::Scene&) {
                if (*started) return;
                *started = true;
                engine::GameObject::Create("TrainingStart").AddComponent<TrainingStart>().opponent = opponent;
              });
        });
    }

    // Two searches that start together may both end in a room of their own, each waiting for the
    // computer; the second player sets out once the first one waits in its room, so they meet.
    if (m_plan.scenario == Scenario::Ranked) HoldSecondPlayer(true);

    // Ten minutes of game time reach the arena, hold the search, the longest match and the panel.
    const int maxFrames = static_cast<int>(600 / kDt);
    double settleUntil = -1;
    for (int f = 0; f < maxFrames; ++f) {
      for (int i = 0; i < Players(); ++i) m_clients[i].world->Step(kDt);
      m_serviceElapsed += kDt;
      const double now = m_clients[0].Now();
      // A tenth of a second is fine enough for the phases and the heroes' last states.
      if (f % 6 == 0) {
        Observe(now);
        Strike(now);
      }
      if (settleUntil < 0 && Finished()) settleUntil = now + MaxDelay() + 1;
      // Whatever is still on its way arrives before the checks.
      if (settleUntil >= 0) settleUntil = std::max(settleUntil, m_lastSend + MaxDelay() + kDt);
      if (settleUntil >= 0 && now >= settleUntil) break;
    }
    if (settleUntil < 0) return "the battle never finished within ten minutes of game time";
    // The service back, then the durable requests answered.
    for (int f = 0; m_faultAt >= 0 && !m_faultEnded && f < static_cast<int>(120 / kDt); ++f) {
      for (int i = 0; i < Players(); ++i) m_clients[i].world->Step(kDt);
      m_serviceElapsed += kDt;
      if (f % 6 == 0) Strike(m_clients[0].Now());
    }
    // A request answered "not yet" (a reward before its result is recorded) is sent again for up
    // to the client's patience.
    for (int f = 0; f < static_cast<int>(150 / kDt); ++f) {
      bool pending = false;
      for (int i = 0; i < Players(); ++i)
        pending |= m_clients[i].In([] { return backend::Client::Current().pendingDurableCount() > 0; });
      if (!pending) break;
      for (int i = 0; i < Players(); ++i) m_clients[i].world->Step(kDt);
      m_serviceElapsed += kDt;
    }
    for (int i = 0; i < Players(); ++i) {
      if (m_clients[i].In([] { return backend::Client::Current().pendingDurableCount() > 0; }))
        return "client " + std::to_string(i) + " still holds durable requests long after the battle";
      int count = 0;
      m_outcome[i] = Outcome(*m_clients[i].log, &count);
      if (count > 1) return "client " + std::to_string(i) + " ended the match " + std::to_string(count) + " times";
      m_outcomeCount[i] = count;
      for (const auto& e : m_clients[i].log->Entries())
        if (e.level == engine::LogLevel::Info && e.text == "AutoPlayer: battle 1 ended: Victory") ++m_winnersReported;
    }
    return {};
  }

  double MaxDelay() const {
    double d = 0;
    for (auto& l : m_plan.link) d = std::max({d, l.Up() + l.jitter, l.Down() + l.jitter});
    return d;
  }

  // Both players through their battle: the scripted players quit once back in the arena.
  bool Finished() {
    // A dropped client has no battle to come back from.
    for (int i = 0; i < Players(); ++i)
      if (!Quit(i) && !Dropped(i)) return false;
    return true;
  }

  void HoldSecondPlayer(bool hold) {
    m_clients[1].In([hold] {
      if (auto* player = engine::Object::FindObjectOfType<AutoPlayer>()) player->SetEnabled(!hold);
    });
    m_holding = hold;
  }

  void Observe(double now) {
    if (m_holding && m_clients[0].In([] {
          auto* arena = SimpleMatchMaker::Find();
          return arena && arena->waitingInRoom;
        }))
      HoldSecondPlayer(false);
    for (int i = 0; i < Players(); ++i) {
      MatchFSM* fsm = Fsm(i);
      if (fsm && fsm->state() == FSMState::Prematch && m_preMatchAt < 0) m_preMatchAt = now;
      if (fsm && fsm->state() == FSMState::EndMatch && m_endAt[i] < 0) m_endAt[i] = now;
      auto heroes = m_clients[i].In([] { return Heroes(); });
      if (!heroes.empty()) m_heroes[i] = std::move(heroes);
    }
    // Both clients compared once each has ended its match and whatever was sent has had the
    // largest delay to arrive. A timed item that runs out just then is removed by its owner
    // first and by the other client one delay later: a state both reach within that window
    // counts as agreement.
    if (m_plan.scenario != Scenario::Ranked || m_endAt[0] < 0 || m_endAt[1] < 0 || m_agreed) return;
    const double from = std::max({m_endAt[0], m_endAt[1], m_lastSend}) + MaxDelay() + kDt;
    if (now < from) return;
    if (now > from + 2 * MaxDelay() + 0.5) return;
    if (m_heroes[0] == m_heroes[1]) m_agreed = true;
    else if (m_firstDisagreement[0].empty()) m_firstDisagreement[0] = m_heroes[0], m_firstDisagreement[1] = m_heroes[1];
  }

  // The plan's one fault, at its moment.
  void Strike(double now) {
    if (m_plan.fault == Fault::None || m_preMatchAt < 0) return;
    if (m_faultAt < 0) {
      bool due = false;
      if (m_plan.faultPhase == Phase::Any) {
        due = now >= m_preMatchAt + m_plan.faultAfter;
      } else {
        MatchFSM* fsm = Fsm(0);
        const FSMState want = m_plan.faultPhase == Phase::PreMatch ? FSMState::Prematch
                              : m_plan.faultPhase == Phase::Normal ? FSMState::StartMatch
                              : m_plan.faultPhase == Phase::Overtime ? FSMState::Fast
                                                                     : FSMState::Duel;
        due = fsm && fsm->state() == want && now >= m_phaseSeen + m_plan.faultAfter;
        if (fsm && fsm->state() == want && m_phaseSeen < 0) m_phaseSeen = now, due = m_plan.faultAfter <= 0;
      }
      if (!due) return;
      // A match that has ended takes no fault.
      for (int i = 0; i < Players(); ++i)
        if (m_endAt[i] >= 0) {
          m_faultAt = now;
          m_plan.fault = Fault::None;
          m_faultSkipped = true;
          return;
        }
      m_faultAt = now;
      m_target = m_plan.faultClient % Players();
      if (m_plan.faultOnMaster)
        for (int i = 0; i < Players(); ++i)
          if (m_clients[i].In([] { return realtime::Network::isMasterClient(); })) m_target = i;
      auto& world = *m_clients[m_target].world;
      switch (m_plan.fault) {
        case Fault::Disconnect: m_relay->Disconnect(world); break;
        case Fault::SilenceRestored:
        case Fault::SilenceTimedOut: m_relay->LoseConnection(world); break;
        case Fault::ServiceOutage:
          for (int i = 0; i < Players(); ++i) m_clients[i].root->embeddedTransport()->SetOnline(false);
          break;
        case Fault::None: break;
      }
      return;
    }
    if (m_faultEnded || now < m_faultAt + m_plan.faultLength) return;
    m_faultEnded = true;
    if (m_plan.fault == Fault::SilenceRestored) m_relay->RestoreConnection(*m_clients[m_target].world);
    if (m_plan.fault == Fault::ServiceOutage)
      for (int i = 0; i < Players(); ++i) m_clients[i].root->embeddedTransport()->SetOnline(true);
  }

  // A client that loses its place in the match: dropped by the relay, or silent past the timeout.
  bool Dropped(int i) const {
    return m_faultAt >= 0 && i == m_target && (m_plan.fault == Fault::Disconnect || m_plan.fault == Fault::SilenceTimedOut);
  }

  std::string Check() {
    const bool ranked = m_plan.scenario == Scenario::Ranked;
    // One outcome, mirrored.
    for (int i = 0; i < Players(); ++i)
      if (m_outcomeCount[i] != 1 && !Dropped(i)) return "client " + std::to_string(i) + " never ended its match";
    if (ranked && !m_met) return "the two players never met in one room";
    if (ranked && (Dropped(0) || Dropped(1))) {
      const int gone = Dropped(0) ? 0 : 1;
      if (m_outcome[1 - gone] != "victory")
        return "the remaining client's outcome is " + m_outcome[1 - gone] + ", not victory";
      if (m_winnersReported != 1) return std::to_string(m_winnersReported) + " clients reported a victory";
    } else if (ranked) {
      const auto& a = m_outcome[0];
      const auto& b = m_outcome[1];
      const bool mirrored = (a == "victory" && b == "defeat") || (a == "defeat" && b == "victory") || (a == "draw" && b == "draw");
      if (!mirrored) return "the outcomes do not mirror: " + a + " and " + b;
      // Every hero alike on both clients.
      if (!m_agreed && !m_firstDisagreement[0].empty()) {
        m_heroes[0] = m_firstDisagreement[0];
        m_heroes[1] = m_firstDisagreement[1];
      }
      if (!m_agreed && m_heroes[0] != m_heroes[1]) {
        std::string diff;
        for (auto& [id, state] : m_heroes[0]) {
          auto it = m_heroes[1].find(id);
          const std::string other = it == m_heroes[1].end() ? "missing" : it->second;
          if (other != state) diff += " hero " + std::to_string(id) + ": " + state + " vs " + other + ";";
        }
        for (auto& [id, state] : m_heroes[1])
          if (!m_heroes[0].count(id)) diff += " hero " + std::to_string(id) + ": missing vs " + state + ";";
        return "the clients disagree on the heroes:" + diff;
      }
    }
    if (m_preMatchAt < 0) return "no pre-match was seen";
    for (int i = 0; i < Players(); ++i)
      if (m_endAt[i] - m_preMatchAt > kLongestMatch + kDisconnectTimeout + MaxDelay() + 1)
        return "client " + std::to_string(i) + " ended its match " + Ago(m_endAt[i] - m_preMatchAt) +
               " s after the pre-match";
    // No error that nothing explains.
    for (int i = 0; i < Players(); ++i)
      for (const auto& e : m_clients[i].log->Entries())
        if ((e.level == engine::LogLevel::Error && !Dropped(i)) || e.level == engine::LogLevel::Exception)
          return "client " + std::to_string(i) + " logged an error: " + e.text;
    // The service: one result each, and balances moved by what the ledger paid.
    for (int i = 0; i < Players(); ++i) {
      const Account after = ReadAccount(DatabasePath(), m_clients[i].userId);
      // A dropped client may or may not have reported its battle before it went.
      const int recorded = after.results - m_before[i].results;
      if (recorded != 1 && !(Dropped(i) && recorded == 0))
        return "client " + std::to_string(i) + "'s account has " + std::to_string(after.results - m_before[i].results) +
               " new battle results";
      const Paid paid = ReadPaid(DatabasePath(), m_before[i].id, m_before[i].lastGrant);
      // A dropped client never saw its panel: what it was owed stays owed for its next start.
      if (paid.unpaid && !Dropped(i)) return "client " + std::to_string(i) + "'s account is still owed " + std::to_string(paid.unpaid) + " grants";
      // What the service owed: the ledger's grants paid, and the win-reward track's entries that
      // recorded victories claimed (a new player's level bonus is none).
      const auto owed = [&](const char* currency) {
        auto it = paid.amount.find(currency);
        std::int64_t total = it == paid.amount.end() ? std::int64_t{0} : it->second;
        for (auto k = m_before[i].rewardsWin; k < after.rewardsWin && k < static_cast<std::int64_t>(m_before[i].track.size()); ++k)
          total += m_before[i].track[static_cast<std::size_t>(k)].value(currency, 0);
        return total;
      };
      const std::int64_t claimed = after.rewardsWin - m_before[i].rewardsWin;
      if (claimed != (m_outcome[i] == "victory" ? 1 : 0))
        return "client " + std::to_string(i) + " took " + std::to_string(claimed) + " entries of the win-reward track";
      if (after.gold - m_before[i].gold != owed("gold") || after.diamond - m_before[i].diamond != owed("diamond"))
        return "client " + std::to_string(i) + "'s balances moved by " + std::to_string(after.gold - m_before[i].gold) +
               " gold and " + std::to_string(after.diamond - m_before[i].diamond) + " diamonds, the ledger paid " +
               std::to_string(owed("gold")) + " and " + std::to_string(owed("diamond"));
    }
    return {};
  }

  std::string Report(const std::string& why) const {
    std::ostringstream out;
    out << "seed " << m_plan.seed << " (" << (m_plan.scenario == Scenario::Ranked ? "ranked" : "computer")
        << ", fault " << FaultName(m_plan.fault);
    if (m_plan.fault != Fault::None && m_faultAt >= 0)
      out << " on client " << m_target << " " << Ago(m_faultAt - m_preMatchAt) << " s after the pre-match for "
          << Ago(m_plan.faultLength) << " s";
    out << ")";
    if (!why.empty()) out << ": " << why;
    out << "\n";
    for (int i = 0; i < 2; ++i) {
      out << "  client " << i << " (outcome " << (m_outcome[i].empty() ? "none" : m_outcome[i]) << "), "
          << m_trace[i].size() << " hit-point and death messages:\n";
      for (auto& line : m_trace[i]) out << "    " << line << "\n";
    }
    return out.str();
  }

  RunPlan m_plan;
  testsupport::TempDir m_serviceDir;
  double m_serviceElapsed = 0;
  Client m_clients[2];
  std::unique_ptr<realtime::InProcessRelay> m_relay;
  Account m_before[2];
  std::vector<std::string> m_trace[2];
  std::map<int, std::string> m_heroes[2];
  std::map<int, std::string> m_firstDisagreement[2];
  bool m_agreed = false;
  bool m_met = false, m_holding = false;
  std::string m_outcome[2];
  int m_outcomeCount[2] = {0, 0};
  int m_winnersReported = 0;
  double m_lastSend = 0;
  double m_preMatchAt = -1;
  double m_endAt[2] = {-1, -1};
  double m_faultAt = -1, m_phaseSeen = -1;
  bool m_faultEnded = false, m_faultSkipped = false;
  int m_target = 0;
};

}  // namespace

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::None: return "none";
    case Fault::Disconnect: return "disconnect";
    case Fault::SilenceRestored: return "silence restored";
    case Fault::SilenceTimedOut: return "silence timed out";
    case Fault::ServiceOutage: return "service outage";
  }
  return "?";
}

RunPlan Plan(std::uint64_t seed, Scenario scenario) {
  std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(scenario));
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random)); };
  RunPlan p;
  p.seed = seed;
  p.scenario = scenario;
  for (int i = 0; i < 2; ++i) {
    p.worldSeed[i] = random() | 1;
    p.device[i] = "sim-device-" + std::to_string(random() % 1000000);
    // Some day between 2024 and 2027.
    p.wallClockSeconds[i] = 1704067200 + static_cast<std::int64_t>(random() % (3ull * 365 * 86400));
    p.link[i].latency = uniform(0.01, 0.2);
    p.link[i].latencyBack = uniform(0.01, 0.2);
    p.link[i].jitter = uniform(0, 0.08);
    p.autoplaySeed[i] = static_cast<std::uint32_t>(random());
  }
  p.device[1] += "-b";
  p.serviceClockSeconds = 1704067200 + static_cast<std::int64_t>(random() % (3ull * 365 * 86400));
  p.relaySeed = random();
  p.computerTemplate = kComputerTemplates[pick(6)];
  // About half the runs are clean; the others take one fault somewhere in the match.
  const int roll = pick(10);
  p.fault = roll < 5 ? Fault::None
            : roll < 7 ? Fault::Disconnect
            : roll < 8 ? Fault::SilenceRestored
            : roll < 9 ? Fault::SilenceTimedOut
                       : Fault::ServiceOutage;
  if (scenario == Scenario::Computer && (p.fault == Fault::Disconnect || p.fault == Fault::SilenceTimedOut))
    p.fault = Fault::SilenceRestored;  // alone against the computer, a lost relay ends nothing
  p.faultClient = pick(2);
  p.faultOnMaster = pick(2) == 0;
  p.faultAfter = uniform(0, kLongestMatch);
  p.faultLength = p.fault == Fault::ServiceOutage ? uniform(2, 60) : uniform(0.5, kDisconnectTimeout - 2);
  return p;
}

RunResult RunBattle(const RunPlan& plan) {
  Simulation simulation(plan);
  return simulation.Run();
}

std::optional<std::uint64_t> SeedFromEnvironment() {
  const char* text = std::getenv("ZUNT_SIM_SEED");
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(text, &end, 10);
  if (!end || *end) return std::nullopt;
  return seed;
}

}  // namespace sim
