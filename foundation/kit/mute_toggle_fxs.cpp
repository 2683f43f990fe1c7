#include "foundation/kit/mute_toggle_fxs.h"

#include "foundation/kit/audio_manager.h"

namespace com::qor::standards {

void MuteToggleFXs::Awake() { _toggle = GetComponent<ui::simple::Toggle>(); }

void MuteToggleFXs::Start() {
  if (!_toggle) _toggle = GetComponent<ui::simple::Toggle>();
  ui::simple::Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(!AudioManager::IsMuteSFX());
  // Static calls only: the handler needs nothing of this component.
  m_listener = toggle->onValueChanged.Add([](bool isOn) {
    if (isOn)
      AudioManager::UnmuteSFX(true);
    else
      AudioManager::MuteSFX(true);
  });
  m_listenedTo = toggle;
}

void MuteToggleFXs::OnDestroy() {
  if (ui::simple::Toggle* toggle = m_listenedTo.Get()) toggle->onValueChanged.Remove(m_listener);
  m_listenedTo.Reset();
}

}  // namespace com::qor::standards
