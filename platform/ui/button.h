#pragma once
// Buttons: a click runs the button's delegate list while `Button::current()` names the button,
// so one handler can serve many buttons. The button tints its target widget with the colour of
// its state (normal, hover, pressed, disabled). A disabled button ignores the pointer and its
// collider stops catching it.

#include "platform/engine/handle.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/pointer.h"
#include "platform/ui/types.h"

namespace ui {

class Widget;

class Button : public engine::Component, public PointerHandler {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  // The object whose widget is tinted (this object when empty).
  engine::Handle<engine::GameObject> tweenTarget;
  Color hover{225.f / 255.f, 200.f / 255.f, 150.f / 255.f, 1.f};
  Color pressed{183.f / 255.f, 163.f / 255.f, 133.f / 255.f, 1.f};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1.f};
  EventDelegate::List onClick;

  // The button whose click delegates are running, or null.
  static Button* current();

  // The normal colour: the target widget's colour when the button first ran, unless set.
  Color defaultColor() const;
  void SetDefaultColor(Color c);

  // Enabled means: the component is enabled and its object's collider (if any) catches the
  // pointer. Setting it switches the collider and shows the disabled colour.
  bool isEnabled() const;
  void SetIsEnabled(bool enabled);

  State state() const { return m_state; }
  void SetState(State state);
  // Re-applies the colour of the current state (after a colour was changed).
  void UpdateColor();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;
  void OnClick() override;
  void OnDragOver(engine::GameObject*) override;
  void OnDragOut(engine::GameObject*) override;

 private:
  Widget* TargetWidget() const;
  void CaptureDefault() const;

  mutable Color m_defaultColor = Color::White();
  mutable bool m_defaultSet = false;
  State m_state = State::Normal;
};

// Scales its target on hover and press, the press effect of list rows and icons.
class ButtonScale : public engine::Component, public PointerHandler {
 public:
  engine::Handle<engine::GameObject> tweenTarget;
  Vector3 hover{1.1f, 1.1f, 1.1f};
  Vector3 pressed{1.05f, 1.05f, 1.05f};

  void Awake() override;
  void OnDisable() override;
  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;

 private:
  engine::Transform* Target() const;
  Vector3 m_scale = Vector3::One();
  bool m_captured = false;
};

}  // namespace ui
