#pragma once
// Plays a click sound when the toggle on its object turns on, after `delay` seconds of game time
// when it is above 0; turning off plays nothing. It listens from its first frame on.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/services/audio.h"
#include "platform/ui/simple/toggle.h"

namespace com::qor::standards {

class ToggleFX : public engine::Component {
 public:
  services::AudioClipRef clickFX;
  float delay = 0;
  engine::Handle<ui::simple::Toggle> toggle;

  ToggleFX() = default;
  // A copy listens to its own object's toggle.
  ToggleFX(const ToggleFX& other) : Component(other), clickFX(other.clickFX), delay(other.delay) {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnValueChanged(bool isOn);
  engine::Routine PlayAfterDelay();

  engine::Handle<ui::simple::Toggle> m_listenedTo;
  engine::EventId m_listener = 0;
};

}  // namespace com::qor::standards
