#pragma once
// Players in the arena: one world each on virtual time, in the whole "Gameplay" scene (the board
// with the arena and the match flow), with the models filled as a player of a chosen rank and
// level bonus past the first play, the shipped texts and the popup service, on one in-process
// relay, and a scripted backend that records every credit.
//
//   ArenaClient& a = AddClient("a", {.rank = 12});
//   ConnectToLobby(a);
//   Tap(a, "FightButton");
//   StepUntil([&] { return a([] { return realtime::Network::inRoom(); }); });

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/games/game_service_ids.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/shipped_localization.h"
#include "match/gameplay/arena_layout.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/backend/client.h"
#include "platform/backend/request.h"
#include "platform/backend/transport.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/realtime/network.h"
#include "platform/ui/ui.h"
#include "tests/data/player_documents.h"
#include "tests/support/world_fixture.h"

namespace arenatest {

using backend::Json;
using Game::Backend::LocalGameData;

// Answers the sign-in, records every event and grants every credit.
class RecordingService final : public backend::Endpoint {
 public:
  std::vector<Json> events;

  std::string Handle(std::string_view text) override {
    Json r = Json::parse(text);
    const std::string kind = r.value("kind", "");
    if (kind == "ping" || kind == "poll") return R"({"ok":true})";
    if (kind == "deviceAuth")
      return R"({"ok":true,"userId":"u1","displayName":"Player","session":"s1","scriptData":{"hasPlayerData":true}})";
    if (kind == "event") events.push_back(r);
    return R"({"ok":true,"scriptData":{}})";
  }
  // The gold amounts credited, in order.
  std::vector<int> Credits() const {
    std::vector<int> out;
    for (const Json& e : events)
      if (e.value("key", "") == "GIVE_CURRENCY" && e["attributes"].contains("gold"))
        out.push_back(e["attributes"]["gold"].get<int>());
    return out;
  }
};

struct Player {
  int rank = 10;
  int bonus = 0;  // level bonus in percent
  bool firstPlay = false;
  std::string name = "Player";
};

struct ArenaClient {
  std::string name;
  testsupport::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::LogCapture> log;
  std::shared_ptr<RecordingService> backend = std::make_shared<RecordingService>();

  template <class F>
  auto operator()(F&& fn) {
    engine::World::Scope scope(*world);
    return fn();
  }
  bool Logged(engine::LogLevel level, std::string_view part) const { return log->Contains(level, part); }
};

class ArenaTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  ~ArenaTest() override {
    for (auto& c : clients_) {
      for (const auto& e : c->log->Entries())
        if (e.level == engine::LogLevel::Exception) ADD_FAILURE() << c->name << ": an exception was logged: " << e.text;
      c->log.reset();
      c->world.reset();
    }
  }

  // In the client's world: its services, texts and popups, and a device signed in to the
  // embedded backend.
  static void SignIn(ArenaClient& c) {
    c.log = std::make_unique<engine::LogCapture>();
    engine::Service<Game::Backend::DataModels::DefinitionLookup>::Emplace();
    engine::Service<ServicePopups>::Emplace();
    engine::Service<GameServiceIds>::Emplace();
    engine::Screen::SetSize(1280, 720);
    LoadShippedLocalization();
    RegisterPopupTemplates();
    auto& backendClient = backend::Client::Current();
    backendClient.SetTransport(std::make_shared<backend::EmbeddedTransport>(c.backend));
    ASSERT_TRUE(c.world->StepUntil([&] { return backendClient.available(); }, 100));
    bool signedIn = false;
    backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { signedIn = !r.hasErrors; });
    ASSERT_TRUE(c.world->StepUntil([&] { return signedIn; }, 100));
  }

  ArenaClient& AddClient(const std::string& name, Player player = {},
                         engine::NetworkReachability reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
    auto client = std::make_unique<ArenaClient>();
    client->name = name;
    auto settings = testsupport::TestSettings(client->dir.path(), name);
    settings.seed = 500 + clients_.size();
    settings.internetReachability = reachability;
    client->world = std::make_unique<engine::World>(settings);
    ArenaClient& c = *client;
    clients_.push_back(std::move(client));
    c([&] {
      SignIn(c);
      if (::testing::Test::HasFatalFailure()) return;
      realtime::Network::UseInProcessRelay(relay_);
      FillModels(player);
      // The scenes the arena leads to, as empty stand-ins.
      for (const char* scene : {"Loading", "MainScreen", "DeckScreen", "Tavern"})
        engine::SceneManager::RegisterScene(scene, [](engine::Scene&) {});
      match::RegisterBattle(engine::ContentFolder());
      RegisterStandInOpponents();
      engine::SceneManager::LoadScene("Gameplay");
      c.world->Step(kDt);
    });
    return c;
  }

  // The models of a player past the first play at `player.rank`, with rank windows that let two
  // such players meet.
  static void FillModels(const Player& player) {
    const auto script = datatest::NewPlayerScriptData();
    auto data = script.GetDocument("data").value();
    data.json()["general"]["firstPlay"] = player.firstPlay;
    ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData("general", data));
    ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", data));
    ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", data));
    for (int stars = 0; stars < 5000; ++stars) {
      backend::Document ranking;
      ranking.Set("ranking", Json{{"totalStars", stars}, {"lastWin", false}, {"matchesWon", 3}, {"matchesLost", 0},
                                  {"playerBattles", 3}, {"favoriteCardId", -1}, {"maxRankAmount", 0}});
      ASSERT_TRUE(LocalGameData::RankingData().FromBackendData("ranking", ranking));
      if (LocalGameData::RankingData().Ranking() == player.rank) break;
    }
    ASSERT_EQ(LocalGameData::RankingData().Ranking(), player.rank);
    int exp = 0;
    while (Game::Backend::DataModels::CurrencyData::BonusFor(exp) < player.bonus && exp < 10000000) ++exp;
    backend::Document balance;
    balance.Set("balance", Json{{"gold", 100}, {"diamond", 0}, {"heroExp", 0}, {"playerExp", exp}});
    ASSERT_TRUE(LocalGameData::CurrencyData().FromBackendData("balance", balance));
    ASSERT_EQ(LocalGameData::CurrencyData().PlayerBonus(), player.bonus);
    auto meta = datatest::GeneralMetadata();
    meta.json()["rankRange"] = Json::array({Json{{"min", -2}, {"max", 2}}, Json{{"min", -40}, {"max", 5}}});
    LocalGameData::MetaData().FromGeneralMetadata(meta, [] {});
    LocalGameData::PersonalData().GuildName = player.name;
  }

  // Until the computer opponents' own templates are registered with the battle, stand-ins of
  // the same names show which one the arena chose.
  static void RegisterStandInOpponents() {
    for (const char* name : {"IA_Player_VeryEasy", "IA_Player_Easy", "IA_Player_Medium", "IA_Player_Hard",
                             "IA_Player_Tutorial1", "IA_Player_Tutorial2", "IA_Player_Halloween"})
      if (!engine::Resources::Exists(name))
        engine::Resources::Register(name, [name](engine::GameObject& root) { root.SetName(name); });
  }

  // The computer opponents made on this client, by template name (a copy's "(Clone)" dropped).
  static std::vector<std::string> Opponents() {
    std::vector<std::string> out;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (root->name().rfind("IA_Player_", 0) == 0) out.push_back(root->name().substr(0, root->name().find('(')));
    return out;
  }

  void ConnectToLobby(ArenaClient& c) {
    ASSERT_TRUE(StepUntil([&] {
      return c([] { return realtime::Network::insideLobby() && realtime::Network::lobby().name == "rankedLobby"; });
    }));
  }

  static engine::GameObject* Exposed(std::string_view name) {
    return engine::SceneManager::GetActiveScene().Exposed(name);
  }
  // Clicks an exposed button as the player would.
  static void Tap(std::string_view exposedName) {
    engine::GameObject* go = Exposed(exposedName);
    ASSERT_NE(go, nullptr) << exposedName;
    go->GetComponent<ui::Button>()->OnClick();
  }

  void StepAll(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      for (auto& c : clients_) c->world->Step(kDt);
  }
  void StepSeconds(double seconds) { StepAll(static_cast<int>(seconds / kDt + 0.5)); }
  bool StepUntil(const std::function<bool()>& done, double maxSeconds = 20) {
    const int frames = static_cast<int>(maxSeconds / kDt);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }

  realtime::InProcessRelay relay_;
  std::vector<std::unique_ptr<ArenaClient>> clients_;
};

}  // namespace arenatest
