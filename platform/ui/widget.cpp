#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/panel.h"

namespace ui {

float InheritedAlpha(const engine::GameObject* o) {
  for (; o; o = o->parent()) {
    if (auto* p = o->GetComponent<Panel>()) return p->finalAlpha();
    if (auto* w = o->GetComponent<Widget>()) return w->finalAlpha();
  }
  return 1.f;
}

void Widget::SetWidth(int w) {
  m_width = std::max(0, w);
  MarkAsChanged();
}

void Widget::SetHeight(int h) {
  m_height = std::max(0, h);
  MarkAsChanged();
}

void Widget::SetDimensions(int w, int h) {
  SetWidth(w);
  SetHeight(h);
}

float Widget::finalAlpha() const {
  if (auto* p = GetComponent<Panel>()) return m_color.a * p->finalAlpha();
  return m_color.a * InheritedAlpha(gameObject().parent());
}

std::array<Vector3, 4> Widget::localCorners() const {
  const Vector2 po = pivotOffset();
  const float x0 = -po.x * m_width, y0 = -po.y * m_height;
  const float x1 = x0 + m_width, y1 = y0 + m_height;
  return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> Widget::worldCorners() const {
  auto c = localCorners();
  Vector3 pos, s;
  transform().GetPositionAndScale(pos, s);
  for (auto& v : c) v = pos + Scale(s, v);
  return c;
}

Rect Widget::worldRect() const {
  // Two opposite corners make the rectangle; hit tests ask for it every frame.
  Vector3 pos, s;
  transform().GetPositionAndScale(pos, s);
  const Vector2 po = pivotOffset();
  const float x0 = -po.x * m_width, y0 = -po.y * m_height;
  const Vector3 a = pos + Scale(s, Vector3{x0, y0, 0});
  const Vector3 b = pos + Scale(s, Vector3{x0 + m_width, y0 + m_height, 0});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Panel* Widget::panel() const { return Panel::Find(gameObject()); }

std::array<Vector3, 4> TargetWorldCorners(const engine::GameObject& target) {
  if (auto* w = target.GetComponent<Widget>()) return w->worldCorners();
  if (auto* p = target.GetComponent<Panel>()) return p->worldCorners();
  const Vector3 pos = target.transform().position();
  return {pos, pos, pos, pos};
}

bool Widget::isAnchored() const {
  return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

void Widget::SetAnchor(engine::GameObject* target) {
  if (!target) {
    ResetAnchors();
    return;
  }
  // Keep the widget where it is: express each edge as an offset from the target's same edge.
  auto mine = worldCorners();
  auto theirs = TargetWorldCorners(*target);
  const float k = 1.f / std::max(1e-6f, transform().lossyScale().x);
  const float ky = 1.f / std::max(1e-6f, transform().lossyScale().y);
  leftAnchor.Set(target, 0.f, std::round((mine[0].x - theirs[0].x) * k));
  rightAnchor.Set(target, 1.f, std::round((mine[2].x - theirs[2].x) * k));
  bottomAnchor.Set(target, 0.f, std::round((mine[0].y - theirs[0].y) * ky));
  topAnchor.Set(target, 1.f, std::round((mine[2].y - theirs[2].y) * ky));
  UpdateAnchors();
}

void Widget::SetAnchor(engine::GameObject* target, float left, int leftOffset, float bottom,
                       int bottomOffset, float right, int rightOffset, float top, int topOffset) {
  leftAnchor.Set(target, left, static_cast<float>(leftOffset));
  bottomAnchor.Set(target, bottom, static_cast<float>(bottomOffset));
  rightAnchor.Set(target, right, static_cast<float>(rightOffset));
  topAnchor.Set(target, top, static_cast<float>(topOffset));
  UpdateAnchors();
}

void Widget::ResetAnchors() {
  leftAnchor.target.Reset();
  rightAnchor.target.Reset();
  bottomAnchor.target.Reset();
  topAnchor.target.Reset();
}

namespace {

// std::lround for the sizes an anchor gives, without the library call: halves away from zero.
// The fraction x - trunc(x) is exact in floating point, so the result is the library's.
long RoundHalfAway(float x) {
  if (!std::isfinite(x)) return std::lround(x);
  const float whole = std::trunc(x);
  return static_cast<long>(std::fabs(x - whole) >= 0.5f ? whole + std::copysign(1.f, x) : whole);
}

// The bottom-left and top-right world corners of an anchor's target, as TargetWorldCorners
// gives them (corners 0 and 2), the two an anchor reads. Most anchors point at the widget's own
// parent, whose world position and scale the caller has already worked out: `known` is that
// object, with `knownPos` and `knownScale`.
struct Span {
  Vector3 lo, hi;
};
Span TargetSpan(const engine::GameObject& target, const engine::GameObject* known, Vector3 knownPos,
                Vector3 knownScale) {
  if (auto* w = target.GetComponent<Widget>()) {
    Vector3 pos = knownPos, s = knownScale;
    if (&target != known) w->transform().GetPositionAndScale(pos, s);
    const Vector2 po = w->pivotOffset();
    const float x0 = -po.x * w->width(), y0 = -po.y * w->height();
    const float x1 = x0 + w->width(), y1 = y0 + w->height();
    return {pos + Scale(s, Vector3{x0, y0, 0}), pos + Scale(s, Vector3{x1, y1, 0})};
  }
  const auto c = TargetWorldCorners(target);
  return {c[0], c[2]};
}

}  // namespace

void Widget::UpdateAnchors() {
  // Every frame for most anchored widgets: each target is looked up once, and its corners are
  // worked out once when edges share it, as they mostly do.
  const engine::GameObject* targets[4] = {leftAnchor.target.Get(), rightAnchor.target.Get(),
                                          bottomAnchor.target.Get(), topAnchor.target.Get()};
  if (!targets[0] && !targets[1] && !targets[2] && !targets[3]) return;
  engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  Vector3 parentPos{}, parentScale = Vector3::One();
  if (parent) parent->GetPositionAndScale(parentPos, parentScale);
  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  auto toParentX = [&](float x) { return div(x - parentPos.x, parentScale.x); };
  auto toParentY = [&](float y) { return div(y - parentPos.y, parentScale.y); };
  // The widget's current edges in its parent's space, for the edges that are not anchored.
  const Vector3 s = t.localScale;
  const Vector2 po = pivotOffset();
  const float x0 = -po.x * m_width, y0 = -po.y * m_height;
  const float x1 = x0 + m_width, y1 = y0 + m_height;
  float edges[4] = {t.localPosition.x + x0 * s.x, t.localPosition.x + x1 * s.x, t.localPosition.y + y0 * s.y,
                    t.localPosition.y + y1 * s.y};
  const AnchorPoint* anchors[4] = {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor};
  const engine::GameObject* spanOf = nullptr;
  float lo[2] = {}, hi[2] = {};  // the target's corners in the parent's space: x, y
  for (int i = 0; i < 4; ++i) {
    if (!targets[i]) continue;
    if (targets[i] != spanOf) {
      const Span span = TargetSpan(*targets[i], parent ? &parent->gameObject() : nullptr, parentPos, parentScale);
      lo[0] = toParentX(span.lo.x), lo[1] = toParentY(span.lo.y);
      hi[0] = toParentX(span.hi.x), hi[1] = toParentY(span.hi.y);
      spanOf = targets[i];
    }
    const int axis = i < 2 ? 0 : 1;
    edges[i] = lo[axis] + (hi[axis] - lo[axis]) * anchors[i]->relative + anchors[i]->absolute;
  }
  const float left = edges[0], right = edges[1], bottom = edges[2], top = edges[3];
  const float w = right - left, h = top - bottom;
  t.localPosition.x = left + po.x * w;
  t.localPosition.y = bottom + po.y * h;
  const int nw = static_cast<int>(RoundHalfAway(s.x == 0 ? 0 : w / s.x));
  const int nh = static_cast<int>(RoundHalfAway(s.y == 0 ? 0 : h / s.y));
  if (nw != m_width || nh != m_height) SetDimensions(nw, nh);
}

void Widget::OnEnable() {
  if (updateAnchors == AnchorUpdate::OnEnable || updateAnchors == AnchorUpdate::OnUpdate) UpdateAnchors();
}

void Widget::Start() {
  if (updateAnchors == AnchorUpdate::OnStart) UpdateAnchors();
}

void Widget::Update() {
  if (updateAnchors == AnchorUpdate::OnUpdate) UpdateAnchors();
}

}  // namespace ui
