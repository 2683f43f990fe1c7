/*
 * Turns pointer and enable events into a button state and a tint on the target widget. The
 * handlers go through SetState, which secures the normal colour with CaptureDefault before
 * UpdateColor paints the widget. That order matters: a capture after the first tint would take a
 * state colour for the normal one. ButtonScale answers hover and press on its own, working from
 * the scale it recorded in Awake.
 */
#include "platform/ui/button.h"

#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/widget.h"

namespace ui {

namespace {
struct CurrentButton {
  engine::Handle<Button> button;
};
}  // namespace

Button* Button::current() { return engine::WorldStatic<CurrentButton>::Get().button.Get(); }

Widget* Button::TargetWidget() const {
  engine::GameObject* go = tweenTarget.Get();
  if (!go) go = &gameObject();
  return go->GetComponent<Widget>();
}

void Button::CaptureDefault() const {
  if (m_defaultSet) return;
  // Without a widget the flag stays unset, so a later call tries again.
  if (Widget* w = TargetWidget()) {
    m_defaultColor = w->color();
    m_defaultSet = true;
  }
}

Color Button::defaultColor() const {
  CaptureDefault();
  return m_defaultColor;
}

void Button::SetDefaultColor(Color c) {
  m_defaultColor = c;
  // Marks the colour as known, so a later capture cannot overwrite it with the widget's current
  // tint.
  m_defaultSet = true;
  UpdateColor();
}

bool Button::isEnabled() const {
  if (!enabled()) return false;
  auto* c = GetComponent<BoxCollider>();
  return !c || c->enabled();
}

void Button::SetIsEnabled(bool value) {
  if (isEnabled() == value) return;
  if (auto* c = GetComponent<BoxCollider>()) {
    c->SetEnabled(value);
  } else {
    SetEnabled(value);
  }
  SetState(value ? State::Normal : State::Disabled);
}

void Button::SetState(State s) {
  CaptureDefault();
  m_state = s;
  UpdateColor();
}

void Button::UpdateColor() {
  Widget* w = TargetWidget();
  if (!w) return;
  CaptureDefault();
  switch (m_state) {
    case State::Normal: w->SetColor(m_defaultColor); break;
    case State::Hover: w->SetColor(hover); break;
    case State::Pressed: w->SetColor(pressed); break;
    case State::Disabled: w->SetColor(disabledColor); break;
  }
}

void Button::Awake() { CaptureDefault(); }

void Button::OnEnable() { SetState(isEnabled() ? State::Normal : State::Disabled); }

void Button::OnDisable() {
  // A disabled component shows the disabled look; a hidden object goes back to normal.
  if (gameObject().activeInHierarchy()) SetState(State::Disabled);
  else SetState(State::Normal);
}

void Button::OnHover(bool isOver) {
  // Hover changes are ignored while the state is Pressed; a release or a drag out picks the next
  // state.
  if (!isEnabled() || m_state == State::Pressed) return;
  SetState(isOver ? State::Hover : State::Normal);
}

void Button::OnPress(bool isPressed) {
  if (!isEnabled()) return;
  if (isPressed) SetState(State::Pressed);
  else SetState(Camera::hoveredObject() == &gameObject() ? State::Hover : State::Normal);
}

void Button::OnDragOver(engine::GameObject*) {
  if (isEnabled() && Camera::pressedObject() == &gameObject()) SetState(State::Pressed);
}

void Button::OnDragOut(engine::GameObject*) {
  if (isEnabled() && Camera::pressedObject() == &gameObject()) SetState(State::Normal);
}

void Button::OnClick() {
  if (!isEnabled()) return;
  auto& slot = engine::WorldStatic<CurrentButton>::Get().button;
  // Kept and put back afterwards, so a click run from inside another button's delegates leaves
  // current() right for the rest of them.
  engine::Handle<Button> previous = slot;
  slot = this;
  EventDelegate::Execute(onClick);
  // Looked up afresh, so nothing here relies on the earlier reference outlasting the delegates.
  engine::WorldStatic<CurrentButton>::Get().button = previous;
}

engine::Transform* ButtonScale::Target() const {
  engine::GameObject* go = tweenTarget.Get();
  return go ? &go->transform() : &gameObject().transform();
}

void ButtonScale::Awake() {
  m_scale = Target()->localScale;
  m_captured = true;
}

void ButtonScale::OnDisable() {
  // Before Awake there is no recorded scale to restore.
  if (m_captured) Target()->localScale = m_scale;
}

void ButtonScale::OnHover(bool isOver) {
  if (Camera::pressedObject() == &gameObject()) return;
  // Computed from the recorded scale, not the present one, so repeated hovers do not add up: 2
  // becomes 2.2 at a factor of 1.1 each time.
  Target()->localScale = isOver ? Scale(m_scale, hover) : m_scale;
}

void ButtonScale::OnPress(bool isPressed) {
  const bool over = Camera::hoveredObject() == &gameObject();
  Target()->localScale = isPressed ? Scale(m_scale, pressed) : (over ? Scale(m_scale, hover) : m_scale);
}

}  // namespace ui
