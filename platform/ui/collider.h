#pragma once
// What makes an object catch the pointer. Only objects with an enabled collider are hit; an
// object without one lets the pointer through to what lies below. By default the collider
// follows the widget on its object, so resizing the widget resizes the hit area.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/types.h"

namespace ui {

class Camera;
class Widget;

class BoxCollider final : public engine::Component {
 public:
  // Follow the object's widget; without one (or when off) use `center` and `size`, in the
  // object's local space.
  bool autoAdjust = true;
  Vector2 center;
  Vector2 size{100, 100};

  Rect worldRect() const;

  // The colliders of the current world that are enabled on active objects, in the order they
  // were enabled: what a hit test looks at, instead of walking every object of the scenes. An
  // entry can be empty (its collider was freed without being disabled first).
  static const std::vector<engine::Handle<BoxCollider>>& enabledColliders();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The widget followed, kept between hit tests (see Widget's TargetWidget).
  const Widget* FollowedWidget() const;
  Rect RectAt(Vector3 worldPosition, Vector3 worldScale) const;
  mutable engine::Handle<engine::Component> m_widget;
};

// A component that can refuse hits on its object, for example while it is inactive.
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

}  // namespace ui
