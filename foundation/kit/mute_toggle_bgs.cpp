#include "foundation/kit/mute_toggle_bgs.h"

#include "foundation/kit/audio_manager.h"

namespace com::qor::standards {

void MuteToggleBGs::Awake() { _toggle = GetComponent<ui::simple::Toggle>(); }

void MuteToggleBGs::Start() {
  if (!_toggle) _toggle = GetComponent<ui::simple::Toggle>();
  ui::simple::Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(!AudioManager::IsMuteBGS());
  // Static calls only: the handler needs nothing of this component.
  m_listener = toggle->onValueChanged.Add([](bool isOn) {
    if (isOn)
      AudioManager::UnmuteBGS(true);
    else
      AudioManager::MuteBGS(true);
  });
  m_listenedTo = toggle;
}

void MuteToggleBGs::OnDestroy() {
  if (ui::simple::Toggle* toggle = m_listenedTo.Get()) toggle->onValueChanged.Remove(m_listener);
  m_listenedTo.Reset();
}

}  // namespace com::qor::standards
