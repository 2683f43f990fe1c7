#pragma once
// Plays a click sound when the button on its object is clicked, at once or after `delay` seconds
// of game time (the delayed sound only when the object is active in the scene then).
//
// The click handler is added once, at the first enable: a button shown n times still plays one
// sound per click. It is removed when this component goes.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/services/audio.h"
#include "platform/ui/simple/button.h"

namespace com::qor::standards {

class ButtonFX : public engine::Component {
 public:
  services::AudioClipRef clickFX;
  float delay = 0;
  engine::Handle<ui::simple::Button> button;

  ButtonFX() = default;
  // A copy listens to its own object's button, once it is enabled.
  ButtonFX(const ButtonFX& other) : Component(other), clickFX(other.clickFX), delay(other.delay) {}

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnClick();
  engine::Routine PlayAfterDelay();

  // The button the handler was added to, and the handler's id there; empty before the first
  // enable.
  engine::Handle<ui::simple::Button> m_listenedTo;
  engine::EventId m_listener = 0;
};

}  // namespace com::qor::standards
