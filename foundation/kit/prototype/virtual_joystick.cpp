/*
 * Turns pointer positions on the pad into `inputDir`, which holds its value between pointer
 * events. A press takes the same path as a drag, so the direction is set before any movement.
 * Start fetches the pad's image, without which presses and drags change nothing.
 */
#include "foundation/kit/prototype/virtual_joystick.h"

namespace com::qor::standards {

using engine::Vector2;
using engine::Vector3;

void VirtualJoystick::Start() {
  jsContainer = GetComponent<ui::simple::Image>();
  const auto& children = gameObject().children();
  joystick = children.empty() ? nullptr : children.front()->GetComponent<ui::simple::Image>();
}

void VirtualJoystick::OnPointerDown(const ui::simple::PointerEventData& eventData) { OnDrag(eventData); }

void VirtualJoystick::OnDrag(const ui::simple::PointerEventData& eventData) {
  ui::simple::Image* pad = jsContainer.Get();
  if (!pad) return;
  Vector2 p;
  ui::simple::ScreenPointToLocalPointInRectangle(*pad, eventData.position, eventData.pressEventCamera, p);
  const Vector2 size = pad->localSize();
  // A pad without size would divide by zero.
  if (size.x > 0) p.x /= size.x;
  if (size.y > 0) p.y /= size.y;
  // The pivot's corner is where the pad's local point starts; the sign brings the middle to zero.
  const Vector2 pivot = pad->pivotOffset();
  const float s = pivot.x == 1 ? 1.f : -1.f;
  const float t = pivot.y == 1 ? 1.f : -1.f;
  // On a 200-wide pad with a left pivot, 150 becomes 0.75 and then 2 * 0.75 - 1 = 0.5, which moves
  // the knob 33 pixels.
  inputDir = Vector3::ClampMagnitude({2 * p.x + s, 0, 2 * p.y + t}, 1);
  if (ui::simple::Image* knob = joystick.Get())
    knob->SetAnchoredPosition({inputDir.x * size.x / 3, inputDir.z * size.y / 3});
}

void VirtualJoystick::OnPointerUp(const ui::simple::PointerEventData&) {
  inputDir = Vector3::Zero();
  if (ui::simple::Image* knob = joystick.Get()) knob->SetAnchoredPosition({0, 0});
}

}  // namespace com::qor::standards
