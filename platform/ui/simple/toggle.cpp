/*
 * Flips on a click while enabled and interactable, and sets the mark's alpha from the value.
 */
#include "platform/ui/simple/toggle.h"

#include "platform/ui/collider.h"

namespace ui::simple {

void Toggle::SetIsOn(bool value) {
  if (value == m_isOn) return;
  // State and mark change before the event, so listeners already read the new value.
  m_isOn = value;
  ShowState();
  onValueChanged.Raise(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  m_isOn = value;
  ShowState();
}

void Toggle::Awake() {
  if (!GetComponent<BoxCollider>()) gameObject().AddComponent<BoxCollider>();
  ShowState();
}

void Toggle::OnClick() {
  if (!interactable || !isActiveAndEnabled()) return;
  SetIsOn(!m_isOn);
}

void Toggle::ShowState() {
  if (Graphic* mark = graphic.Get()) mark->SetAlpha(m_isOn ? 1.f : 0.f);
}

}  // namespace ui::simple
