/*
 * Subscribes to the toggle in Start and starts a sound routine each time it turns on, until
 * OnDestroy unsubscribes.
 */
#include "foundation/kit/toggle_fx.h"

#include "foundation/kit/audio_manager.h"

namespace com::qor::standards {

void ToggleFX::Awake() { toggle = GetComponent<ui::simple::Toggle>(); }

void ToggleFX::Start() {
  // Tries again for a toggle that was not there yet in Awake.
  if (!toggle) toggle = GetComponent<ui::simple::Toggle>();
  ui::simple::Toggle* target = toggle.Get();
  if (!target) return;
  m_listener = target->onValueChanged.Add([self = engine::Handle<ToggleFX>(this)](bool isOn) {
    if (ToggleFX* me = self.Get(); me && !me->IsDestroyed()) me->OnValueChanged(isOn);
  });
  // The public toggle field may be reassigned later, so the one actually subscribed to is
  // remembered for removal.
  m_listenedTo = target;
}

void ToggleFX::OnDestroy() {
  if (ui::simple::Toggle* target = m_listenedTo.Get()) target->onValueChanged.Remove(m_listener);
  m_listenedTo.Reset();
}

void ToggleFX::OnValueChanged(bool isOn) {
  // Each turn-on has its own routine, and turning off during the delay does not cancel it.
  if (isOn) StartCoroutine(PlayAfterDelay());
}

engine::Routine ToggleFX::PlayAfterDelay() {
  if (delay > 0) co_await engine::WaitForSeconds(delay);
  AudioManager::PlaySFX(clickFX);
}

}  // namespace com::qor::standards
