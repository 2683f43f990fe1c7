#include "app/zunt/battle_demo.h"

#include <algorithm>
#include <string>

#include "battle/fsm/match_fsm.h"
#include "battle/heroes/hero_model.h"
#include "battle/heroes/hero_spawn.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "startup/scene_loader.h"

namespace zunt {

using Game::Backend::LocalGameData;

namespace {

bool SideDown(bool human) {
  int total = 0, living = 0;
  for (HeroModel* hero : engine::Object::FindObjectsOfType<HeroModel>()) {
    if (hero->isHuman != human) continue;
    ++total;
    if (!hero->isDead()) ++living;
  }
  return total > 0 && living == 0;
}

}  // namespace

std::vector<int> BattleDemo::PlayerTeam() const {
  const auto& heroes = LocalGameData::HeroData();
  std::vector<int> team;
  for (int index : heroes.SelectedIndexes())
    if (index >= 0 && index < static_cast<int>(heroes.AllHeroes().size()))
      team.push_back(heroes.AllHeroes()[static_cast<std::size_t>(index)].HeroID());
  // A team with places left open still fights with six: the first owned heroes fill them.
  for (const auto& hero : heroes.AllHeroes()) {
    if (team.size() >= 6) break;
    if (std::find(team.begin(), team.end(), hero.HeroID()) == team.end()) team.push_back(hero.HeroID());
  }
  return team;
}

void BattleDemo::Start() { StartCoroutine("Run", Run()); }

engine::Routine BattleDemo::Run() {
  // The master's clock needs a room: a one-player room of its own when the game is in none.
  if (!realtime::Network::inRoom()) {
    while (!realtime::Network::insideLobby()) co_await engine::WaitForSeconds(0.1f);
    realtime::RoomOptions options;
    options.maxPlayers = 1;
    options.isOpen = false;
    realtime::Network::CreateRoom("", options);
    while (!realtime::Network::inRoom()) co_await engine::WaitForSeconds(0.1f);
  }
  const std::vector<int> team = PlayerTeam();
  const auto& heroData = LocalGameData::HeroData();
  for (std::size_t i = 0; i < team.size() && i < 6; ++i) {
    const int index = static_cast<int>(i);
    const int level = heroData.GetCurrentLevel(team[i]);
    if (auto* go = battle::CreateHero(Hero{team[i]}, index, true, level))
      StartCoroutine(battle::SetModels(go->GetComponent<HeroModel>(), index, team[i], level, true));
  }
  for (std::size_t i = 0; i < opponents.size() && i < 6; ++i) {
    const int index = static_cast<int>(i);
    if (auto* go = battle::CreateHero(Hero{opponents[i]}, index, false, opponentLevel))
      StartCoroutine(battle::SetModels(go->GetComponent<HeroModel>(), index, opponents[i], opponentLevel, false));
  }
  co_await engine::WaitForSeconds(1.f);
  MatchFSM* fsm = MatchFSM::Find();
  if (!fsm) {
    engine::Log::Error("Battle demo: the scene has no match state machine");
    co_return;
  }
  fsm->SetState(FSMState::Prematch);
  // Without the battle table nothing else decides a match that runs out of time.
  engine::Handle<MatchFSM> clock(fsm);
  fsm->onGameTimeout.Add([clock] {
    if (auto* f = clock.Get(); f && f->state() != FSMState::EndMatch) {
      engine::Log::Info("Battle demo: time is up");
      f->SetState(FSMState::EndMatch);
    }
  });
  while (fsm->state() != FSMState::EndMatch) {
    if (SideDown(true) || SideDown(false)) {
      engine::Log::Info(std::string("Battle demo: ") + (SideDown(false) ? "victory" : "defeat"));
      fsm->SetState(FSMState::EndMatch);
      break;
    }
    co_await engine::WaitForSeconds(0.5f);
  }
}

void InstallBattleDemo() {
  if (SceneLoader* loader = SceneLoader::Instance()) loader->SetLevelLoaderScene(SceneLoader::sceneGameplay);
  engine::SceneManager::AddSceneExtension(SceneLoader::sceneGameplay, [](engine::Scene&) {
    engine::GameObject::Create("BattleDemo").AddComponent<BattleDemo>();
  });
}

}  // namespace zunt
