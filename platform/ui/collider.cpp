/*
 * Keeps a per-world list of enabled colliders, which OnEnable and OnDisable maintain, and works
 * out each collider's world rectangle from its widget or from its own box.
 */
#include "platform/ui/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/ui/widget.h"

namespace ui {

namespace {
struct EnabledColliders {
  std::vector<engine::Handle<BoxCollider>> list;
};
}  // namespace

const std::vector<engine::Handle<BoxCollider>>& BoxCollider::enabledColliders() {
  return engine::WorldStatic<EnabledColliders>::Get().list;
}

void BoxCollider::OnEnable() {
  auto& list = world().Static<EnabledColliders>().list;
  // Entries whose collider was freed are dropped here, so they do not pile up.
  std::erase_if(list, [](const engine::Handle<BoxCollider>& h) { return !h; });
  list.emplace_back(this);
}

void BoxCollider::OnDisable() {
  std::erase_if(world().Static<EnabledColliders>().list,
                [this](const engine::Handle<BoxCollider>& h) { return !h || h.Get() == this; });
}

const Widget* BoxCollider::FollowedWidget() const {
  if (!autoAdjust) return nullptr;
  // The cast holds because only a Widget is ever stored in this handle. An empty or destroyed
  // entry leads to a new lookup.
  if (auto* w = static_cast<const Widget*>(m_widget.Get()); w && !w->IsDestroyed()) return w;
  Widget* w = GetComponent<Widget>();
  m_widget = w;
  return w;
}

Rect BoxCollider::worldRect() const {
  if (const Widget* w = FollowedWidget()) return w->worldRect();
  Vector3 pos, s;
  transform().GetPositionAndScale(pos, s);
  return RectAt(pos, s);
}

Rect BoxCollider::RectAt(Vector3 pos, Vector3 s) const {
  const Vector3 a = pos + Scale(s, Vector3{center.x - size.x * 0.5f, center.y - size.y * 0.5f, 0});
  const Vector3 b = pos + Scale(s, Vector3{center.x + size.x * 0.5f, center.y + size.y * 0.5f, 0});
  // A negative scale swaps the corners: size 100 at x 10 with scale -2 gives 110 and -90, hence x
  // -90 and width 200.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace ui
