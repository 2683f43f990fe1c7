/*
 * Answers MuteToggle's two hooks straight from the audio manager's music mute, so no copy of the
 * state is kept here.
 */
#include "foundation/kit/mute_toggle_bgs.h"

#include "foundation/kit/audio_manager.h"

namespace com::qor::standards {

bool MuteToggleBGs::Muted() const { return AudioManager::IsMuteBGS(); }

void MuteToggleBGs::SetMuted(bool muted) const {
  if (muted)
    AudioManager::MuteBGS(true);
  else
    AudioManager::UnmuteBGS(true);
}

}  // namespace com::qor::standards
