/*
 * Calls the audio manager once, from Start, so bgClip and loop must be set before then.
 */
#include "foundation/kit/play_bg_audio.h"

#include "foundation/kit/audio_manager.h"

namespace com::qor::standards {

void PlayBGAudio::Start() { AudioManager::PlayBGS(bgClip, loop, true, true, 0); }

}  // namespace com::qor::standards
