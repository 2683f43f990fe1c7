#pragma once
// Battle clients in one process: one world each on virtual time, with the battle's templates
// registered from the content as the game registers them, the "Gameplay" scene built and, for
// two, one room on an in-process relay with latency (the first client creates it and is the
// master). Each client plays as `account_` (player_account.h). Test heroes (PlainHero, AddHero)
// join the content's. Helpers spawn one side's six heroes as the battle participant does (human
// heroes on their own client, or the computer's with isHuman false on the master), step every
// world in turn and read a hero on each client.
//
//   class MyTest : public battletest::BattleTest {};
//   TEST_F(MyTest, ...) {
//     StartRoom();
//     auto mine = SpawnSide(master(), {1, 2, 3, 4, 5, 6}, 0, true);
//     auto theirs = SpawnSide(guest(), {7, 8, 9, 10, 11, 12}, 0, true);
//     WaitUntilPlaced();
//     StartMatch();
//     ...
//     EXPECT_EQ(Hero(master(), mine[0])->hp(), Hero(guest(), mine[0])->hp());
//   }

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/definitions/definition_templates.h"
#include "battle/effects/battle_effects_handler.h"
#include "battle/effects/battle_text_handler.h"
#include "battle/effects/damage_text_feedback.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/swap_manager.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "battle/heroes/hero_spawn.h"
#include "battle/heroes/hero_view.h"
#include "battle/meter/action_points_handler.h"
#include "data/catalogue/cached_resources.h"
#include "data/definitions.h"
#include "foundation/services/service_popups.h"
#include "match/gameplay/arena_layout.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/backend/document.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"
#include "tests/battle/player_account.h"
#include "tests/support/world_fixture.h"

namespace battletest {

inline std::string BattleContentFolder() { return std::string(ZUNT_SOURCE_DIR) + "/content"; }

// A hero file: a plain melee hero that never blocks or strikes critically, with one attack step
// on the faced enemy, an animator and no skill. Tests change what they need before AddHero.
inline backend::Json PlainHero(int heroId) {
  using backend::Json;
  Json stats = {{"HP", 1000},           {"armor", 0},           {"maxArmor", 0},
                {"bodyHP", 0},          {"attackType", "MELEE"}, {"attackDelay", 1.0},
                {"attackValue", 100},   {"criticalChance", 0.0}, {"criticalMultiplier", 1.5},
                {"blockChance", 0.0},   {"blockReduction", 0.8}, {"price", 150},
                {"faction", "RED"},     {"rarity", "Common"},    {"untargetableByEquipments", false},
                {"isBlocked", false},   {"resistences", Json::array()}};
  Json order = {{"valueModifier", 0},    {"valueMultiplier", 1.0}, {"type", "DAMAGE"},          {"modifier", "NORMAL"},
                {"targetType", "FRONT"}, {"teamType", "ENEMY"},    {"specialModifiers", Json::array()}};
  Json attack = {{"holdAttack", true},
                 {"animationForEveryAttack", false},
                 {"requireFrontTarget", true},
                 {"delayBetweenAttacks", 0.2},
                 {"attackVisual", ""},
                 {"localAttackVisual", ""},
                 {"attackSFX", Json::array()},
                 {"attackOrder", Json::array({order})},
                 {"hasAction", false},
                 {"actionBeforeAttack", false},
                 {"actionHandler", nullptr},
                 {"actions", Json::array()}};
  return {{"heroID", heroId},
          {"stats", stats},
          {"attack", attack},
          {"appearance", {{"animator", "hero" + std::to_string(heroId)}, {"sideSkeletons", Json::array()}}}};
}

// Runs the spawn routines, as the battle participant does.
class Participant : public engine::Component {};

// One client: its world, data folder and log.
struct BattleClient {
  std::string name;
  testsupport::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::LogCapture> log;
  engine::Handle<Participant> participant;
  int spawned = 0;  // heroes this client made

  // Runs `fn` with this client's world current.
  template <class F>
  auto operator()(F&& fn) {
    engine::World::Scope scope(*world);
    return fn();
  }
  bool HasError(std::string_view part) const { return log->Contains(engine::LogLevel::Error, part); }
};

class BattleTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  ~BattleTest() override {
    for (auto& c : clients_) {
      if (!c->log) continue;
      for (const auto& e : c->log->Entries()) {
        if (e.level == engine::LogLevel::Exception) ADD_FAILURE() << c->name << ": an exception was logged: " << e.text;
        if (e.level == engine::LogLevel::Error && e.text.rfind("engine invariant broken: ", 0) == 0)
          ADD_FAILURE() << c->name << ": " << e.text;
      }
    }
    // Worlds go before the relay they use.
    for (auto& c : clients_) {
      c->log.reset();
      c->world.reset();
    }
  }

  // A hero definition every client made after this call registers besides the content's.
  void AddHero(const backend::Json& hero) { AddHeroFile(hero.at("heroID").get<int>(), hero.dump(2)); }
  void AddHeroFile(int heroId, const std::string& text) {
    const auto path = std::filesystem::path(extraContent_.path()) / "heroes" / ("hero_" + std::to_string(heroId) + ".json");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // A client with the battle installed and the "Gameplay" scene loaded, outside any room.
  BattleClient& AddClient(const std::string& name) {
    auto client = std::make_unique<BattleClient>();
    client->name = name;
    auto settings = testsupport::TestSettings(client->dir.path(), name);
    // Each client draws its own random numbers, as two devices would.
    settings.seed = 1000 + clients_.size();
    client->world = std::make_unique<engine::World>(settings);
    BattleClient& c = *client;
    clients_.push_back(std::move(client));
    c([&] {
      c.log = std::make_unique<engine::LogCapture>();
      // What the composition root puts in place in every world.
      engine::Service<Game::Backend::DataModels::DefinitionLookup>::Emplace();
      engine::Service<ServicePopups>::Emplace();
      realtime::Network::UseInProcessRelay(relay_);
      // The board alone: the arena would connect, search and seat participants of its own.
      match::GameplayOptions::Get().withArena = false;
      match::RegisterBattle(BattleContentFolder());
      RegisterDefinitionTemplates(BattleContentFolder());
      RegisterDefinitionTemplates(extraContent_.path());
      CachedResources::InstallLookup();
      // Past the first play and neutral unless the test chose otherwise, so the hand starts with
      // the match and no faction skill acts.
      GiveAccount(account_, BattleContentFolder());
      engine::SceneManager::LoadScene("Gameplay");
      c.world->Step(kDt);
      c.participant = engine::GameObject::Create("Participant").AddComponent<Participant>();
    });
    return c;
  }

  // Two clients in one room: the first creates it (and is the master), the second joins.
  void StartRoom(double latency = 0.05, double jitter = 0) {
    relay_.SetDefaultConditions({latency, jitter});
    BattleClient& a = clients_.empty() ? AddClient("master") : *clients_[0];
    BattleClient& b = clients_.size() < 2 ? AddClient("guest") : *clients_[1];
    for (BattleClient* c : {&a, &b}) {
      (*c)([] {
        realtime::Network::SetAutoJoinLobby(true);
        ASSERT_TRUE(realtime::Network::ConnectUsingSettings("34.ZUNT"));
      });
      ASSERT_TRUE(StepUntil([c] { return (*c)([] { return realtime::Network::insideLobby(); }); }, 30));
    }
    a([] {
      realtime::RoomOptions options;
      options.maxPlayers = 2;
      ASSERT_TRUE(realtime::Network::CreateRoom("battle", options));
    });
    ASSERT_TRUE(StepUntil([&] { return a([] { return realtime::Network::inRoom(); }); }, 30));
    b([] { ASSERT_TRUE(realtime::Network::JoinRoom("battle")); });
    ASSERT_TRUE(StepUntil([&] { return b([] { return realtime::Network::inRoom(); }); }, 30));
    ASSERT_TRUE(a([] { return realtime::Network::isMasterClient(); }));
  }

  BattleClient& master() { return *clients_.at(0); }
  BattleClient& guest() { return *clients_.at(1); }
  BattleClient& client(std::size_t i) { return *clients_.at(i); }

  // Spawns a side's heroes on `client`, slot i getting heroIds[i], all at `level`: human heroes
  // owned by that client, or with isHuman false the computer opponent's, which the client hosts.
  // Each hero is made and then placed and loaded by the spawn sequence 0.2 s later.
  std::vector<int> SpawnSide(BattleClient& client, const std::vector<int>& heroIds, int level, bool isHuman) {
    std::vector<int> views;
    client([&] {
      for (std::size_t i = 0; i < heroIds.size(); ++i) {
        const int index = static_cast<int>(i);
        engine::GameObject* go = battle::CreateHero(::Hero{heroIds[i]}, index, isHuman, level);
        if (!go) {
          ADD_FAILURE() << "no hero for slot " << i;
          continue;
        }
        ++client.spawned;
        auto* model = go->GetComponent<HeroModel>();
        const auto* view = go->GetComponent<realtime::NetworkView>();
        views.push_back(view && view->viewID() != 0 ? view->viewID() : LocalId(*go));
        client.participant->StartCoroutine(battle::SetModels(model, index, heroIds[i], level, isHuman));
      }
    });
    return views;
  }

  // Steps every world until each has every hero it should (in a room, all that were made) and
  // each stands on its slot with its definition loaded.
  void WaitUntilPlaced(double maxSeconds = 5) {
    int total = 0;
    for (auto& c : clients_) total += c->spawned;
    ASSERT_TRUE(StepUntil(
        [&] {
          for (auto& c : clients_) {
            const bool placed = (*c)([&] {
              const auto heroes = engine::Object::FindObjectsOfType<HeroModel>();
              const int expected = realtime::Network::inRoom() ? total : c->spawned;
              if (static_cast<int>(heroes.size()) != expected) return false;
              for (HeroModel* hero : heroes) {
                const Slot* slot = hero->slot();
                if (!hero->heroApperance || !slot || slot->heroModel() != hero) return false;
              }
              return true;
            });
            if (!placed) return false;
          }
          return true;
        },
        maxSeconds));
  }

  // The match starts on every client, as the state machine's StartMatch state raises it.
  void StartMatch() {
    for (auto& c : clients_)
      (*c)([] {
        if (MatchFSM* fsm = MatchFSM::Find()) fsm->onStartMatch.Raise();
      });
  }

  void StepAll(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      for (auto& c : clients_) c->world->Step(kDt);
  }
  void StepSeconds(double seconds) { StepAll(static_cast<int>(seconds / kDt + 0.5)); }
  // Steps every world until `done` holds; false after `maxSeconds` of game time.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds = 10) {
    const int frames = static_cast<int>(maxSeconds / kDt);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }

  // The copy on `client` of the hero whose view id (or, outside a room, local id) is `id`.
  HeroModel* Hero(BattleClient& client, int id) {
    return client([&]() -> HeroModel* {
      for (HeroModel* hero : engine::Object::FindObjectsOfType<HeroModel>()) {
        const auto* view = hero->GetComponent<realtime::NetworkView>();
        const int heroId = view && view->viewID() != 0 ? view->viewID() : LocalId(hero->gameObject());
        if (heroId == id) return hero;
      }
      return nullptr;
    });
  }
  // The hero standing on a slot as `client` sees it: team 1 its own side, team 2 the other.
  HeroModel* HeroOn(BattleClient& client, int teamID, int slot) {
    return client([&]() -> HeroModel* {
      const std::vector<Slot*> grid = teamID == 1 ? TargetManager::GetAllies() : TargetManager::GetEnemies();
      return slot >= 0 && static_cast<std::size_t>(slot) < grid.size() && grid[slot] ? grid[slot]->heroModel() : nullptr;
    });
  }
  Slot* SlotOn(BattleClient& client, int teamID, int slot) {
    return client([&]() -> Slot* {
      const std::vector<Slot*> grid = teamID == 1 ? TargetManager::GetAllies() : TargetManager::GetEnemies();
      return slot >= 0 && static_cast<std::size_t>(slot) < grid.size() ? grid[slot] : nullptr;
    });
  }

  // The player of every client made after it is set.
  Account account_;
  realtime::InProcessRelay relay_;
  testsupport::TempDir extraContent_;
  std::vector<std::unique_ptr<BattleClient>> clients_;

 private:
  // Heroes made outside a room have no network id; they are told apart by creation order.
  static int LocalId(engine::GameObject& go) {
    const std::vector<HeroModel*> all = engine::Object::FindObjectsOfType<HeroModel>();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (&all[i]->gameObject() == &go) return -static_cast<int>(i) - 1;
    return 0;
  }
};

}  // namespace battletest
