#include "collection/caravan/caravan_model.h"

#include <algorithm>

#include "collection/caravan/caravan_controller.h"
#include "collection/caravan/caravan_manager.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"

using Game::Backend::LocalGameData;

void CaravanModel::SetRenewDiamondCost(int value) { mRenewDiamondCost = std::max(1, value); }

void CaravanModel::SetLocalHeroesStats(const LocalHeroes& value) {
  localHeroesStats = value;
  m_localFilled = true;
}

bool CaravanModel::UsesLocalOffer() const { return m_localFilled && LocalGameData::GeneralData().FirstPlay(); }

void CaravanModel::Start() {
  if (auto* m = manager())
    if (auto* controller = m->Controller()) controller->StartController();
  // The newest renewal the player has seen moves forward only: the main screen's badge goes once
  // the player has been here.
  auto& local = LocalSaveData::LocalData();
  const auto refreshed = LocalGameData::CaravanData().LastRefreshedTime();
  if (refreshed > local.CaravanLastRefreshedTime()) local.SetCaravanLastRefreshedTime(refreshed);
}
