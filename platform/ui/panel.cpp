/*
 * Works out how opaque a panel is and which part of the world it shows. Without clipping the view
 * is the whole screen; otherwise the clip region plus its offset goes through the panel's position
 * and scale. finalClipRegion feeds worldCorners, worldCorners feeds worldClipRect, and IsVisible
 * tests points against that rectangle.
 */
#include "platform/ui/panel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/root.h"
#include "platform/ui/widget.h"

namespace ui {

float Panel::finalAlpha() const { return alpha * InheritedAlpha(gameObject().parent()); }

Vector4 Panel::finalClipRegion() const {
  if (clipping == Clipping::None) {
    const Vector2 size = GetViewSize();
    return {clipOffset.x, clipOffset.y, size.x, size.y};
  }
  return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z,
          baseClipRegion.w};
}

Vector2 Panel::GetViewSize() const {
  if (clipping != Clipping::None) return {baseClipRegion.z, baseClipRegion.w};
  const Root* root = Root::Find(gameObject());
  const float adjust = root ? root->pixelSizeAdjustment() : 1.f;
  // A screen 1440 high under a root fixed at 720 gives 0.5, so the view is 720 high.
  return {Screen::width() * adjust, Screen::height() * adjust};
}

std::array<Vector3, 4> Panel::worldCorners() const {
  if (clipping == Clipping::None) {
    // The whole screen, whatever the panel's own transform.
    const Vector3 bl = Screen::ScreenToWorld({0, 0});
    const Vector3 tr = Screen::ScreenToWorld(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    return {bl, Vector3{bl.x, tr.y, 0}, tr, Vector3{tr.x, bl.y, 0}};
  }
  const Vector4 r = finalClipRegion();
  Vector3 pos, s;
  transform().GetPositionAndScale(pos, s);
  // x and y are the centre, so a region at 0 and 300 wide runs from -150 to 150.
  const float x0 = r.x - r.z * 0.5f, x1 = r.x + r.z * 0.5f;
  const float y0 = r.y - r.w * 0.5f, y1 = r.y + r.w * 0.5f;
  auto w = [&](float x, float y) { return pos + Scale(s, Vector3{x, y, 0}); };
  return {w(x0, y0), w(x0, y1), w(x1, y1), w(x1, y0)};
}

Rect Panel::worldClipRect() const {
  auto c = worldCorners();
  // Corners 0 and 2 are opposite; min and fabs keep the size non-negative under a negative scale.
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::fabs(c[2].x - c[0].x),
          std::fabs(c[2].y - c[0].y)};
}

bool Panel::IsVisible(Vector3 p) const {
  // ConstrainButDontClip passes here too, though its region is finite.
  if (!clips()) return true;
  const Rect r = worldClipRect();
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

Panel* Panel::Find(const engine::GameObject& object) { return object.GetComponentInParent<Panel>(); }

}  // namespace ui
