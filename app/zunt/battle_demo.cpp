/*
 * Points the scene loader at the arena, where a component added on load checks about every 0.1
 * seconds until the fight button is enabled and active, then joins a room and ends.
 */
#include "app/zunt/battle_demo.h"

#include "match/matchmaking/simple_match_maker.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "startup/scene_loader.h"

namespace zunt {

void BattleDemo::Start() { StartCoroutine("Run", Run()); }

engine::Routine BattleDemo::Run() {
  // The fight button is usable once the arena sits in the ranked lobby.
  while (true) {
    SimpleMatchMaker* arena = SimpleMatchMaker::Find();
    ui::Button* fight = arena ? arena->fightButton.Get() : nullptr;
    if (fight && fight->isEnabled() && fight->gameObject().activeInHierarchy()) {
      // When a room is already being joined no second request is made, and the routine ends either
      // way.
      if (!arena->IsJoiningRoom()) {
        engine::Log::Info("Battle demo: fight");
        arena->JoinRoom();
      }
      co_return;
    }
    co_await engine::WaitForSeconds(0.1f);
  }
}

void InstallBattleDemo() {
  if (SceneLoader* loader = SceneLoader::Instance()) loader->SetLevelLoaderScene(SceneLoader::sceneGameplay);
  engine::SceneManager::AddSceneExtension(SceneLoader::sceneGameplay, [](engine::Scene&) {
    engine::GameObject::Create("BattleDemo").AddComponent<BattleDemo>();
  });
}

}  // namespace zunt
