/*
 * Passes the sound effects' mute between MuteToggle and the audio manager, which holds the state,
 * so the two cannot drift apart.
 */
#include "foundation/kit/mute_toggle_fxs.h"

#include "foundation/kit/audio_manager.h"

namespace com::qor::standards {

bool MuteToggleFXs::Muted() const { return AudioManager::IsMuteSFX(); }

void MuteToggleFXs::SetMuted(bool muted) const {
  if (muted)
    AudioManager::MuteSFX(true);
  else
    AudioManager::UnmuteSFX(true);
}

}  // namespace com::qor::standards
