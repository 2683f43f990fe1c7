#pragma once
// The simple layer's toggle: a click flips it and tells its listeners the new value. Its value
// can also be set without telling them, for a screen that shows a setting read from elsewhere
// and must not write it back. While on, its `graphic` (the check mark) is shown.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer.h"
#include "platform/ui/simple/graphic.h"

namespace ui::simple {

class Toggle : public engine::Component, public PointerHandler {
 public:
  engine::Handle<Graphic> graphic;
  bool interactable = true;
  engine::Event<bool> onValueChanged;

  bool isOn() const { return m_isOn; }
  // Listeners hear only a change.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  Toggle() = default;
  // A copy starts without listeners (see Button).
  Toggle(const Toggle& other)
      : Component(other), PointerHandler(other), graphic(other.graphic), interactable(other.interactable),
        m_isOn(other.m_isOn) {}

  void Awake() override;
  void OnClick() override;

 private:
  void ShowState();
  bool m_isOn = false;
};

}  // namespace ui::simple
