#pragma once
// Battle clients for the board's tests: each a complete world on virtual time with the battle
// registered from this checkout's content and the "Gameplay" scene built, connected through one
// in-process relay with an injected latency. Steps are a binary fraction of a second (1/64 s
// unless a test takes longer ones), so the match's whole-second waits fall exactly on frames.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/effects/battle_effects_handler.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/meter/action_points_handler.h"
#include "foundation/text/shipped_localization.h"
#include "match/gameplay/arena_layout.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"
#include "tests/support/world_fixture.h"

namespace boardtest {

inline constexpr double kDt = 1.0 / 64.0;

struct Client {
  testsupport::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::LogCapture> log;

  // Runs `fn` with this client's world current.
  template <class F>
  auto operator()(F&& fn) {
    engine::World::Scope scope(*world);
    return fn();
  }
  double now() const { return world->virtualClock()->Now(); }
  MatchFSM& fsm() {
    return *(*this)([] { return MatchFSM::Find(); });
  }
  // The slot of a grid (1 the local team, 2 the opposing one) as this client sees it.
  Slot& slot(int team, int index) {
    return *(*this)([&] {
      auto grid = team == 1 ? TargetManager::GetAllies() : TargetManager::GetEnemies();
      return grid.at(static_cast<std::size_t>(index));
    });
  }
  bool LogHas(engine::LogLevel level, const std::string& text) const { return log->Contains(level, text); }
};

class BoardTest : public ::testing::Test {
 protected:
  ~BoardTest() override {
    for (auto& c : clients_) {
      for (const auto& e : c->log->Entries()) {
        if (e.level == engine::LogLevel::Exception) ADD_FAILURE() << "an exception was logged: " << e.text;
        if (e.level == engine::LogLevel::Error && e.text.rfind("engine invariant broken: ", 0) == 0)
          ADD_FAILURE() << e.text;
      }
    }
    // Each world goes with its own world current.
    for (auto& c : clients_) (*c)([&] { c->world.reset(); });
  }

  // A client in the "Gameplay" scene, on the relay but not connected yet.
  Client& AddClient(const std::string& name) { return AddClientWith(name, [] {}); }
  // The same, running `beforeLoad` in its world once the battle is registered.
  Client& AddClientWith(const std::string& name, const std::function<void()>& beforeLoad) {
    auto client = std::make_unique<Client>();
    client->world = std::make_unique<engine::World>(testsupport::TestSettings(client->dir.path(), name));
    Client& c = *client;
    c([&] {
      c.log = std::make_unique<engine::LogCapture>();
      engine::Screen::SetSize(1280, 720);
      realtime::Network::UseInProcessRelay(relay_);
      LoadShippedLocalization();
      // The board alone: the arena would connect, search and seat participants of its own.
      match::GameplayOptions::Get().withArena = false;
      match::RegisterBattle(engine::ContentFolder());
      beforeLoad();
      engine::SceneManager::LoadScene("Gameplay");
      c.world->Step(kDt);
    });
    clients_.push_back(std::move(client));
    return c;
  }

  // Two clients in one room: the first is the room's master.
  void Pair(Client& master, Client& other, double latency) {
    relay_.SetDefaultConditions({latency, 0});
    for (Client* c : {&master, &other}) Connect(*c);
    master([] { ASSERT_TRUE(realtime::Network::CreateRoom("battle", realtime::RoomOptions{})); });
    ASSERT_TRUE(StepUntil([&] { return master([] { return realtime::Network::inRoom(); }); }));
    other([] { ASSERT_TRUE(realtime::Network::JoinRoom("battle")); });
    ASSERT_TRUE(StepUntil([&] {
      return other([] { return realtime::Network::inRoom(); }) &&
             master([] { return realtime::Network::room()->playerCount() == 2; });
    }));
  }

  void Connect(Client& c) {
    c([] {
      realtime::Network::SetAutoJoinLobby(true);
      ASSERT_TRUE(realtime::Network::ConnectUsingSettings("34.ZUNT"));
    });
    ASSERT_TRUE(StepUntil([&] { return c([] { return realtime::Network::insideLobby(); }); }));
  }

  void StepAll(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      for (auto& c : clients_) c->world->Step(dt_);
  }
  void StepSeconds(double seconds) { StepAll(static_cast<int>(seconds / dt_ + 0.5)); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 64 * 60) {
    // maxFrames counts frames of 1/64 s, whatever the step.
    maxFrames = static_cast<int>(maxFrames * kDt / dt_ + 1);
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }

  double dt_ = kDt;
  realtime::InProcessRelay relay_;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace boardtest
