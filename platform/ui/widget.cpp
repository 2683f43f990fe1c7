#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
  auto c = worldCorners();
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::fabs(c[2].x - c[0].x),
          std::fabs(c[2].y - c[0].y)};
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

void Widget::UpdateAnchors() {
  if (!isAnchored()) return;
  engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  Vector3 parentPos{}, parentScale = Vector3::One();
  if (parent) parent->GetPositionAndScale(parentPos, parentScale);
  auto toParent = [&](Vector3 w) {
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    const Vector3 d = w - parentPos;
    return Vector3{div(d.x, parentScale.x), div(d.y, parentScale.y), 0};
  };
  // The widget's current edges in its parent's space, for the edges that are not anchored.
  const Vector3 s = t.localScale;
  const auto lc = localCorners();
  float left = t.localPosition.x + lc[0].x * s.x, right = t.localPosition.x + lc[2].x * s.x;
  float bottom = t.localPosition.y + lc[0].y * s.y, top = t.localPosition.y + lc[2].y * s.y;
  // Anchors mostly share one target: its corners are worked out once per call, not per edge.
  const engine::GameObject* cornersOf = nullptr;
  std::array<Vector3, 4> c{};
  auto edge = [&](const AnchorPoint& a, bool horizontal) -> std::optional<float> {
    auto* go = a.target.Get();
    if (!go) return std::nullopt;
    if (go != cornersOf) {
      c = TargetWorldCorners(*go);
      cornersOf = go;
    }
    const Vector3 lo = toParent(c[0]), hi = toParent(c[2]);
    return horizontal ? lo.x + (hi.x - lo.x) * a.relative + a.absolute
                      : lo.y + (hi.y - lo.y) * a.relative + a.absolute;
  };
  if (auto v = edge(leftAnchor, true)) left = *v;
  if (auto v = edge(rightAnchor, true)) right = *v;
  if (auto v = edge(bottomAnchor, false)) bottom = *v;
  if (auto v = edge(topAnchor, false)) top = *v;
  const Vector2 po = pivotOffset();
  const float w = right - left, h = top - bottom;
  t.localPosition.x = left + po.x * w;
  t.localPosition.y = bottom + po.y * h;
  const int nw = static_cast<int>(std::lround(s.x == 0 ? 0 : w / s.x));
  const int nh = static_cast<int>(std::lround(s.y == 0 ? 0 : h / s.y));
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
