/*
 * Shows the current mute state first and subscribes afterwards, with the two virtual hooks
 * supplying the mute itself.
 */
#include "foundation/kit/mute_toggle.h"

namespace com::qor::standards {

void MuteToggle::Awake() { _toggle = GetComponent<ui::simple::Toggle>(); }

void MuteToggle::Start() {
  if (!_toggle) _toggle = GetComponent<ui::simple::Toggle>();
  ui::simple::Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(!Muted());
  m_listener = toggle->onValueChanged.Add([self = engine::Handle<MuteToggle>(this)](bool isOn) {
    if (const MuteToggle* t = self.Get()) t->SetMuted(!isOn);
  });
  // Remembered apart from _toggle, so OnDestroy removes the listener from the toggle it was added
  // to even if _toggle changes.
  m_listenedTo = toggle;
}

void MuteToggle::OnDestroy() {
  if (ui::simple::Toggle* toggle = m_listenedTo.Get()) toggle->onValueChanged.Remove(m_listener);
  m_listenedTo.Reset();
}

}  // namespace com::qor::standards
