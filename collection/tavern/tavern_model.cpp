/*
 * Works out which heroes can still be bought, and saves the team and its faction through a backend
 * request. SaveHeroesData reads the controller's surfaces when called; the reply goes to
 * OnSaveReply, which replaces the stored heroes and then either leaves the screen or runs the
 * callback. A failed save leaves the stored heroes unchanged.
 */
#include "collection/tavern/tavern_model.h"

#include <algorithm>

#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/tavern_controller.h"
#include "collection/tavern/tavern_manager.h"
#include "data/catalogue/cached_resources.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "platform/backend/event_keys.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;
namespace keys = backend::events;

// With catalogue heroes 1, 2, 3 and 4, hero 2 owned and hero 3 blocked, the result is 1 and 4. A
// hero without stats is skipped as well.
std::vector<int> TavernModel::NotOwnedHeroes() const {
  std::vector<int> owned;
  for (const auto& hero : LocalGameData::HeroData().AllHeroes()) owned.push_back(hero.HeroID());
  std::vector<int> out;
  for (const auto& [id, definition] : CachedResources::GetCachedHeroes()) {
    const auto* stats = FindHeroStats(id);
    if (!stats || stats->isBlocked) continue;
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) out.push_back(id);
  }
  return out;
}

void TavernModel::SaveHeroesData(Faction faction, bool canChangeScene, std::function<void(Faction)> callback) {
  Modals::ShowLoadingPopup();
  // Compared before sending, because a successful reply replaces the stored heroes this reads.
  if (LocalGameData::HeroData().ChosenFaction() != faction) AnalyticsController::TrackSelectFaction(faction);
  // The position in the list is the surface's index, so gaps are sent as -1. Heroes 4 and 7 on
  // surfaces 0 and 2 give 4, -1, 7, -1, -1, -1.
  std::vector<std::int32_t> selected;
  if (auto* m = manager(); m && m->controller())
    for (auto& handle : m->controller()->surfaces) {
      const auto* surface = handle.Get();
      // An emptied surface keeps the index of its last hero: only a full one names a team hero.
      selected.push_back(surface && surface->IsFull() ? surface->PlayerHeroIndex : -1);
    }
  auto self = engine::Handle<TavernModel>(this);
  backend::EventRequest(keys::kChangeTeam)
      .Set(keys::attribute::kSelected, std::move(selected))
      .Set(keys::attribute::kFaction, std::string(FactionName(faction)))
      .Send([self, faction, canChangeScene, callback = std::move(callback)](const backend::Reply& reply) {
        if (auto* model = self.Get()) {
          model->OnSaveReply(reply, faction, canChangeScene, callback);
        } else {
          // The model is gone, so no scene change or callback follows; the reply's data is still
          // stored.
          Modals::CloseLoading();
          if (!reply.hasErrors) LocalGameData::HeroData().FromBackendData(keys::reply::kData, reply.scriptData);
        }
      });
}

bool TavernModel::OnSaveReply(const backend::Reply& reply, Faction faction, bool canChangeScene,
                              const std::function<void(Faction)>& callback) {
  auto self = engine::Handle<TavernModel>(this);
  auto refused = [self] {
    Modals::ShowWarning(
        [self] {
          if (auto* model = self.Get()) model->ChangeScene();
        },
        LangKeys::SomethingWrong, LangKeys::Ok);
  };
  if (reply.hasErrors) {
    engine::Log::Error("TavernModel: the team was not saved: " + reply.text);
    refused();
    return false;
  }
  // Read into a copy: a section that breaks off half way must not leave a mixed team.
  auto heroes = LocalGameData::HeroData();
  if (!heroes.FromBackendData(keys::reply::kData, reply.scriptData)) {
    refused();
    return false;
  }
  LocalGameData::HeroData() = std::move(heroes);
  // Leaving the screen takes precedence: the callback does not run when canChangeScene is true.
  if (canChangeScene)
    ChangeScene();
  else if (callback)
    callback(faction);
  return true;
}

void TavernModel::ChangeScene() {
  auto* loader = SceneLoader::Instance();
  if (loader && loader->CanReturnToArena()) {
    // Cleared before loading, so the return to the arena happens once and the next exit goes to
    // the main screen.
    loader->SetCanReturnToArena(false);
    SceneLoader::Load(SceneLoader::sceneGameplay);
    return;
  }
  SceneLoader::Load(SceneLoader::sceneMainScreen);
}
