#pragma once
// A panel groups the widgets below it: its alpha fades them all, its depth orders the whole group
// against other panels (before the widgets' own depths are compared), and with clipping it shows
// and catches the pointer only inside its clip region. Scroll views move a clipping panel's
// transform and shift its clip offset the other way, so the region stays put on the screen while
// the content slides under it.

#include <array>

#include "platform/engine/object.h"
#include "platform/ui/types.h"

namespace ui {

class Panel : public engine::Component {
 public:
  enum class Clipping { None, SoftClip, ConstrainButDontClip };

  float alpha = 1;
  int depth = 0;
  Clipping clipping = Clipping::None;
  // Centre (x, y) and size (z, w) in the panel's local space.
  Vector4 baseClipRegion{0, 0, 300, 200};
  Vector2 clipOffset;
  Vector2 clipSoftness;

  float finalAlpha() const;
  bool clips() const { return clipping == Clipping::SoftClip; }
  // The region in local space with the offset applied: centre (x, y), size (z, w).
  Vector4 finalClipRegion() const;
  // The view's size in interface pixels: the clip region's, or the whole screen's without one.
  Vector2 GetViewSize() const;
  float width() const { return GetViewSize().x; }
  float height() const { return GetViewSize().y; }
  void SetRect(float x, float y, float width, float height) { baseClipRegion = {x, y, width, height}; }
  // The view's corners in the world (bottom-left, top-left, top-right, bottom-right).
  std::array<Vector3, 4> worldCorners() const;
  Rect worldClipRect() const;
  // Whether a world point is inside the view (always true without clipping).
  bool IsVisible(Vector3 worldPoint) const;

  // The nearest panel at or above the object, or null.
  static Panel* Find(const engine::GameObject& object);
};

}  // namespace ui
