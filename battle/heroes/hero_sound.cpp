/*
 * Draws one index below the list's size and plays that clip; an empty list has no index to draw.
 */
#include "battle/heroes/hero_sound.h"

#include "battle/effects/battle_sounds.h"
#include "platform/engine/world.h"

namespace battle {

void PlayRandomHeroSound(const std::vector<std::string>& clipNames) {
  if (clipNames.empty()) return;
  PlayBattleSound(clipNames[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clipNames.size())))]);
}

}  // namespace battle
