/*
 * Holds one map from name to clip per world, which registration fills and lookup, listing and
 * playback read, so a sound must be registered before it is asked for.
 */
#include "battle/effects/battle_sounds.h"

#include <map>

#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace battle {

namespace {
using Clips = std::map<std::string, services::AudioClipRef, std::less<>>;
struct ClipsTag;
Clips& Registered() { return engine::WorldStatic<Clips, ClipsTag>::Get(); }
}  // namespace

void RegisterBattleSound(std::string name, float length) {
  // MakeClip reads the name, so it has to run before the name is moved into the map's key.
  auto clip = services::MakeClip(name, length);
  Registered()[std::move(name)] = std::move(clip);
}

services::AudioClipRef BattleSound(std::string_view name) {
  auto& clips = Registered();
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  engine::Log::Error("No battle sound is named \"" + std::string(name) + "\"");
  return nullptr;
}

// Unlike BattleSound it logs nothing on a miss, which lets a caller test a name and report the
// fault in its own words.
bool HasBattleSound(std::string_view name) { return Registered().contains(name); }

std::vector<std::string> BattleSoundNames() {
  std::vector<std::string> out;
  for (const auto& [name, clip] : Registered()) out.push_back(name);
  return out;
}

void PlayBattleSound(std::string_view name, float volume) {
  auto clip = BattleSound(name);
  if (!clip) return;
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(clip, volume);
}

}  // namespace battle
