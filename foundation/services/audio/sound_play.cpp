/*
 * A click plays the clip through the sound manager, which Instance() creates if needed.
 */
#include "foundation/services/audio/sound_play.h"

#include "foundation/services/audio/sound_manager.h"

void SoundPlay::OnClick() {
  if (auto* manager = SoundManager::Instance()) manager->PlaySound(audioClip, volume);
}
