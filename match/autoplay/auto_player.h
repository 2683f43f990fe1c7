#pragma once
// A scripted player for trying the game end to end: at seeded moments it taps the arena's fight
// button, drags cards from the hand onto slots and drags heroes between slots, through the
// toolkit's pointer input as a player would; after the results it closes the panel, and the
// arena starts the next battle.

#include <cstdint>

#include "platform/engine/object.h"

class AutoPlayer : public engine::Component {
 public:
  std::uint32_t seed = 1;
  // Pauses between two moves, in game seconds.
  float minPause = 0.5f;
  float maxPause = 3.f;
  // Battles to play before it stops tapping fight; 0 for no end.
  int battles = 1;
  int battlesPlayed = 0;

  void Start() override;
  void Update() override;
};

namespace match {
// Keeps an AutoPlayer with the seed in the persistent scene, so it follows the player through
// every scene change.
void InstallAutoPlayer(std::uint32_t seed);
}  // namespace match
