/*
 * Draws one configured team at random when the component wakes and fills the hero list from its
 * ids; the stored index lets ChosenTeam find the same team again.
 */
#include "match/ai/ia_model.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

void IAModel::Awake() {
  heroTeam.clear();
  if (configuration.empty()) {
    engine::Log::Error("IAModel " + name() + ": no team is configured; the opponent fields no heroes");
    randomConfiguration = 0;
    return;
  }
  randomConfiguration = engine::Random::Range(0, static_cast<int>(configuration.size()));
  for (int id : configuration[static_cast<std::size_t>(randomConfiguration)].heroListID) heroTeam.push_back(Hero{id});
}

const IAModel::IATeam* IAModel::ChosenTeam() const {
  // With nothing configured the index is 0 and the size is 0, so this returns null.
  if (randomConfiguration < 0 || static_cast<std::size_t>(randomConfiguration) >= configuration.size()) return nullptr;
  return &configuration[static_cast<std::size_t>(randomConfiguration)];
}
