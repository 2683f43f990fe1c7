#include "foundation/kit/button_fx.h"

#include "foundation/kit/audio_manager.h"

namespace com::qor::standards {

void ButtonFX::Awake() { button = GetComponent<ui::simple::Button>(); }

void ButtonFX::OnEnable() {
  if (m_listenedTo) return;
  // A button added after this component is found at the first enable instead.
  if (!button) button = GetComponent<ui::simple::Button>();
  ui::simple::Button* target = button.Get();
  if (!target) return;
  // The handler holds a weak handle: a click after this component went plays nothing.
  m_listener = target->onClick.AddListener([self = engine::Handle<ButtonFX>(this)] {
    if (ButtonFX* me = self.Get(); me && !me->IsDestroyed()) me->OnClick();
  });
  m_listenedTo = target;
}

void ButtonFX::OnDestroy() {
  if (ui::simple::Button* target = m_listenedTo.Get()) target->onClick.RemoveListener(m_listener);
  m_listenedTo.Reset();
}

void ButtonFX::OnClick() {
  if (delay <= 0) {
    AudioManager::PlaySFX(clickFX);
    return;
  }
  if (gameObject().activeInHierarchy()) StartCoroutine(PlayAfterDelay());
}

engine::Routine ButtonFX::PlayAfterDelay() {
  co_await engine::WaitForSeconds(delay);
  AudioManager::PlaySFX(clickFX);
}

}  // namespace com::qor::standards
