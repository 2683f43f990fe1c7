#pragma once
// Starts its clip as the kit's music at its first frame, from the beginning even when that clip
// already plays, on a music object that survives scene changes.

#include "platform/engine/object.h"
#include "platform/services/audio.h"

namespace com::qor::standards {

class PlayBGAudio : public engine::Component {
 public:
  services::AudioClipRef bgClip;
  bool loop = true;

  void Start() override;
};

}  // namespace com::qor::standards
