#include "battle/heroes/hero_sound.h"

#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/world.h"
#include "platform/services/audio.h"

namespace battle {

void PlayHeroSound(const std::string& clipName) {
  if (clipName.empty()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(services::MakeClip(clipName), 1.f);
}

void PlayRandomHeroSound(const std::vector<std::string>& clipNames) {
  if (clipNames.empty()) return;
  PlayHeroSound(clipNames[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clipNames.size())))]);
}

}  // namespace battle
