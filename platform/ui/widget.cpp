#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/transform_memo.h"
#include "platform/engine/world.h"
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
  Vector3 pos, s;
  transform().GetPositionAndScale(pos, s);
  return RectAt(pos, s);
}

Rect Widget::worldRect(engine::TransformMemo& transforms) const {
  Vector3 pos, s;
  transforms.GetPositionAndScale(gameObject(), pos, s);
  return RectAt(pos, s);
}

Rect Widget::RectAt(Vector3 pos, Vector3 s) const {
  // Two opposite corners make the rectangle; hit tests ask for it every frame.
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
// gives them (corners 0 and 2), the two an anchor reads. `widget` is the target's widget, null
// when it has none. Most anchors point at the widget's own parent, whose world position and
// scale the caller has already worked out: `known` is that object, with `knownPos` and
// `knownScale`.
struct Span {
  Vector3 lo, hi;
};
Span TargetSpan(const engine::GameObject& target, const Widget* widget, const engine::GameObject* known,
                Vector3 knownPos, Vector3 knownScale, engine::TransformMemo* transforms) {
  if (widget) {
    Vector3 pos = knownPos, s = knownScale;
    if (&target != known) {
      if (transforms)
        transforms->GetPositionAndScale(target, pos, s);
      else
        target.transform().GetPositionAndScale(pos, s);
    }
    const Vector2 po = widget->pivotOffset();
    const float x0 = -po.x * widget->width(), y0 = -po.y * widget->height();
    const float x1 = x0 + widget->width(), y1 = y0 + widget->height();
    return {pos + Scale(s, Vector3{x0, y0, 0}), pos + Scale(s, Vector3{x1, y1, 0})};
  }
  const auto c = TargetWorldCorners(target);
  return {c[0], c[2]};
}

// Whether two values hold the same bits, word by word: the memo's comparisons, every frame for
// every anchored widget, without a call into the library.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(sizeof(T) % sizeof(std::uint32_t) == 0 && std::is_trivially_copyable_v<T>);
  constexpr std::size_t kWords = sizeof(T) / sizeof(std::uint32_t);
  std::uint32_t x[kWords], y[kWords];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  std::uint32_t differ = 0;
  for (std::size_t i = 0; i < kWords; ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

// The widgets of one pass of per-frame updates that follow each other with nothing else between
// them share the world values of the objects they look at: nothing but their own anchors moves
// anything meanwhile, and an anchor that moves or resizes its widget clears them.
struct AnchorPass {
  engine::TransformMemo transforms;
  std::uint64_t call = 0;  // the per-frame call of the widget that last left `transforms` sound
};

}  // namespace

Widget* Widget::TargetWidget(const engine::GameObject& target) {
  if (auto* w = static_cast<Widget*>(m_targetWidget.Get()); w && &w->gameObject() == &target && !w->IsDestroyed())
    return w;
  Widget* w = target.GetComponent<Widget>();
  m_targetWidget = w;
  return w;
}

void Widget::UpdateAnchors() { UpdateAnchors(nullptr); }

void Widget::UpdateAnchors(engine::TransformMemo* transforms) {
  // Every frame for every widget, most of which have no anchor at all.
  const AnchorPoint* anchors[4] = {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor};
  if (!leftAnchor.target.assigned() && !rightAnchor.target.assigned() && !bottomAnchor.target.assigned() &&
      !topAnchor.target.assigned())
    return;
  // Each target is looked up once: edges mostly share one.
  const engine::GameObject* targets[4];
  for (int i = 0; i < 4; ++i) {
    int same = 0;
    while (same < i && !anchors[same]->target.SameSlot(anchors[i]->target)) ++same;
    targets[i] = same < i ? targets[same] : anchors[i]->target.Get();
  }
  if (!targets[0] && !targets[1] && !targets[2] && !targets[3]) return;
  engine::Transform& t = transform();
  const engine::GameObject* parent = gameObject().parent();
  Vector3 parentPos{}, parentScale = Vector3::One();
  if (parent) {
    if (transforms)
      transforms->GetPositionAndScale(*parent, parentPos, parentScale);
    else
      parent->transform().GetPositionAndScale(parentPos, parentScale);
  }
  const Vector3 s = t.localScale;

  // All four edges on the parent's widget: the case whose inputs are kept.
  Widget* parentWidget = nullptr;
  const bool keepable = parent && targets[0] == parent && targets[1] == parent && targets[2] == parent &&
                        targets[3] == parent && (parentWidget = TargetWidget(*parent)) != nullptr;
  AnchorInputs inputs{};
  if (keepable) {
    inputs.parentPosition[0] = parentPos.x, inputs.parentPosition[1] = parentPos.y;
    inputs.parentScale[0] = parentScale.x, inputs.parentScale[1] = parentScale.y;
    inputs.parentPivot = static_cast<int>(parentWidget->pivot);
    inputs.parentWidth = parentWidget->m_width, inputs.parentHeight = parentWidget->m_height;
    inputs.pivot = static_cast<int>(pivot);
    inputs.scale[0] = s.x, inputs.scale[1] = s.y;
    for (int i = 0; i < 4; ++i) inputs.anchors[2 * i] = anchors[i]->relative, inputs.anchors[2 * i + 1] = anchors[i]->absolute;
    const AnchorResults now{t.localPosition.x, t.localPosition.y, m_width, m_height};
    // Bit for bit, so that a zero's sign or a NaN is an input like any other value.
    if (m_anchorKept && SameBits(inputs, m_anchorInputs) && SameBits(now, m_anchorResults)) return;
  }

  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  auto toParentX = [&](float x) { return div(x - parentPos.x, parentScale.x); };
  auto toParentY = [&](float y) { return div(y - parentPos.y, parentScale.y); };
  // The widget's current edges in its parent's space, for the edges that are not anchored.
  const Vector2 po = pivotOffset();
  const float x0 = -po.x * m_width, y0 = -po.y * m_height;
  const float x1 = x0 + m_width, y1 = y0 + m_height;
  float edges[4] = {t.localPosition.x + x0 * s.x, t.localPosition.x + x1 * s.x, t.localPosition.y + y0 * s.y,
                    t.localPosition.y + y1 * s.y};
  const engine::GameObject* spanOf = nullptr;
  float lo[2] = {}, hi[2] = {};  // the target's corners in the parent's space: x, y
  for (int i = 0; i < 4; ++i) {
    if (!targets[i]) continue;
    if (targets[i] != spanOf) {
      const Widget* widget = targets[i] == parent && parentWidget ? parentWidget : TargetWidget(*targets[i]);
      const Span span = TargetSpan(*targets[i], widget, parent, parentPos, parentScale, transforms);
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
  // Kept only when working it out again would change nothing: a size clamped at zero is set
  // again, and marked as changed, every time.
  m_anchorKept = keepable && m_width == nw && m_height == nh;
  if (m_anchorKept) {
    m_anchorInputs = inputs;
    m_anchorResults = {t.localPosition.x, t.localPosition.y, m_width, m_height};
  }
}

void Widget::OnEnable() {
  if (updateAnchors == AnchorUpdate::OnEnable || updateAnchors == AnchorUpdate::OnUpdate) UpdateAnchors();
}

void Widget::Start() {
  if (updateAnchors == AnchorUpdate::OnStart) UpdateAnchors();
}

void Widget::Update() {
  if (updateAnchors != AnchorUpdate::OnUpdate) return;
  engine::World& w = world();
  // Only the engine's own call of this very method may share world values with the widget
  // updated just before: a derived type's Update could have moved things first.
  const bool inPass = w.perFrameCallee() == this && GetType().updateOwner == &typeid(Widget);
  if (!leftAnchor.target.assigned() && !rightAnchor.target.assigned() && !bottomAnchor.target.assigned() &&
      !topAnchor.target.assigned()) {
    // Nothing to do, and nothing moved: what was sound before this call stays sound after it,
    // and what was not must not pass for sound.
    if (inPass) {
      AnchorPass& pass = w.Static<AnchorPass>();
      if (pass.call + 1 != w.perFrameCall()) pass.transforms.Clear();
      pass.call = w.perFrameCall();
    }
    return;
  }
  if (!inPass) {
    UpdateAnchors(nullptr);
    return;
  }
  AnchorPass& pass = w.Static<AnchorPass>();
  if (pass.call + 1 != w.perFrameCall()) pass.transforms.Clear();
  const engine::Transform& t = transform();
  const AnchorResults before{t.localPosition.x, t.localPosition.y, m_width, m_height};
  UpdateAnchors(&pass.transforms);
  const AnchorResults after{t.localPosition.x, t.localPosition.y, m_width, m_height};
  if (!SameBits(before, after)) pass.transforms.Clear();
  pass.call = w.perFrameCall();
}

}  // namespace ui
