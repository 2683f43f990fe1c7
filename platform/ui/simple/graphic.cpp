/*
 * Turns the toolkit's press, drag and release into PointerEventData for the handlers on the same
 * object, and places an Image relative to its parent's centre. The press stores its position,
 * which later drag and release events carry along.
 */
#include "platform/ui/simple/graphic.h"

#include <vector>

#include "platform/ui/root.h"

namespace ui::simple {

PointerEventData Graphic::Event(Vector2 delta) const {
  PointerEventData data;
  data.position = Camera::lastPointerPosition();
  data.pressPosition = m_pressPosition;
  data.delta = delta;
  if (const Root* root = Root::Find(gameObject())) data.pressEventCamera = root->GetComponent<Camera>();
  return data;
}

template <class Handler, class Call>
void Graphic::Relay(Call call) {
  // Without this check an object with two graphics could deliver the same event twice.
  if (GetComponent<Graphic>() != this) return;
  // A handler may destroy its neighbours or deactivate the object: each is looked up again.
  std::vector<engine::Handle<engine::Component>> receivers;
  // The list is taken before the first call, so a component added by a handler does not hear this
  // event.
  for (auto& c : gameObject().components()) receivers.emplace_back(c.get());
  for (auto& h : receivers) {
    engine::Component* c = h.Get();
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* handler = engine::ComponentCast<Handler>(c)) call(*handler);
  }
}

void Graphic::OnPress(bool isPressed) {
  if (isPressed) {
    // Must come before Event, which copies it into the data.
    m_pressPosition = Camera::lastPointerPosition();
    const PointerEventData data = Event({0, 0});
    Relay<IPointerDownHandler>([&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
  } else {
    const PointerEventData data = Event({0, 0});
    Relay<IPointerUpHandler>([&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
  }
}

void Graphic::OnDrag(Vector2 delta) {
  const PointerEventData data = Event(delta);
  Relay<IDragHandler>([&data](IDragHandler& h) { h.OnDrag(data); });
}

Rect Image::rect() const {
  const auto corners = localCorners();
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

Vector2 Image::ParentCentre() const {
  const engine::GameObject* parent = gameObject().parent();
  const Widget* widget = parent ? parent->GetComponent<Widget>() : nullptr;
  if (!widget) return {0, 0};
  const Vector2 pivot = widget->pivotOffset();
  const Vector2 size = widget->localSize();
  // A 200 by 100 parent with pivot (0, 0) gives (100, 50); with pivot (0.5, 0.5) it gives (0, 0).
  return {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
}

Vector2 Image::anchoredPosition() const {
  const Vector3 p = transform().localPosition;
  return Vector2{p.x, p.y} - ParentCentre();
}

// The inverse of anchoredPosition: with the parent's centre at (100, 50), position (10, 0) is
// stored as (110, 50), and z is kept.
void Image::SetAnchoredPosition(Vector2 position) {
  const Vector2 at = ParentCentre() + position;
  transform().localPosition = {at.x, at.y, transform().localPosition.z};
}

}  // namespace ui::simple
