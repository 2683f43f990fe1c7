#pragma once
// The battle's sound clips by name ("sfx_sword"): hero definitions, effect templates and hero
// views name their sounds, and the clips are made here, per world, without recordings. A clip
// carries only its name and length; the window's mixer gives each name its own tone.

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/audio.h"

namespace battle {

// Registers (or replaces) the clip of that name in the current world.
void RegisterBattleSound(std::string name, float length);
// The clip of that name; null, with a logged error, for a name never registered.
services::AudioClipRef BattleSound(std::string_view name);
bool HasBattleSound(std::string_view name);
// The names registered, in name order.
std::vector<std::string> BattleSoundNames();
// Plays the named clip once through the sound manager; an unknown name is logged and skipped.
void PlayBattleSound(std::string_view name, float volume = 1);

}  // namespace battle
