#pragma once
// Plays one clip through the sound manager when its object is clicked.

#include "platform/engine/type_info.h"
#include "platform/services/audio.h"
#include "platform/engine/object.h"

class SoundPlay : public engine::Component {
 public:
  services::AudioClipRef audioClip;
  float volume = 0.5f;

  void OnClick();

  static void DeclareMethods(engine::MethodTable& methods) { methods.Add("OnClick", &SoundPlay::OnClick); }
};
