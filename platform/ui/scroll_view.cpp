/*
 * Slides content by moving the view's transform and the panel's clip offset in opposite
 * directions; the moves made here all end in MoveRelative, which keeps the two in step. A
 * DragScrollView passes on the press, then the drag deltas, then the release. The release pulls
 * content back inside before it raises onDragFinished, and CenterOnChild recentres on that event,
 * so centring has the last word.
 */
#include "platform/ui/scroll_view.h"

#include <cmath>
#include <limits>

#include "platform/ui/panel.h"
#include "platform/ui/root.h"
#include "platform/ui/tools.h"

namespace ui {

Panel* ScrollView::panel() const { return GetComponent<Panel>(); }

// Measures the children only, so a widget on the view's own object does not count as content. With
// nothing to measure the bounds stay empty, which ResetPosition and ConstrainOffset test for.
Bounds ScrollView::bounds() const {
  Bounds b;
  for (auto* c : gameObject().children())
    if (c->activeInHierarchy()) {
      Bounds cb = Tools::CalculateRelativeWidgetBounds(gameObject(), *c);
      if (!cb.IsEmpty()) {
        b.Encapsulate(cb.min);
        b.Encapsulate(cb.max);
      }
    }
  return b;
}

// Gates Drag and Scroll, but not direct moves. Only the axes the movement allows are compared, and
// content exactly as large as the clip counts as fitting.
bool ScrollView::shouldMove() const {
  if (!disableDragIfFits) return true;
  const Panel* p = panel();
  if (!p) return true;
  const Vector4 clip = p->finalClipRegion();
  const Vector3 size = bounds().size();
  const bool h = movement != Movement::Vertical && size.x > clip.z;
  const bool v = movement != Movement::Horizontal && size.y > clip.w;
  return h || v;
}

void ScrollView::MoveRelative(Vector3 offset) {
  transform().localPosition = transform().localPosition + offset;
  if (Panel* p = panel()) p->clipOffset = p->clipOffset - Vector2{offset.x, offset.y};
}

void ScrollView::MoveAbsolute(Vector3 localPosition) { MoveRelative(localPosition - transform().localPosition); }

void ScrollView::ResetPosition() {
  const Panel* p = panel();
  const Bounds b = bounds();
  if (!p || b.IsEmpty()) return;
  const Vector4 clip = p->finalClipRegion();
  Vector3 offset;
  if (movement != Movement::Vertical) offset.x = (clip.x - clip.z * 0.5f) - b.min.x;
  if (movement != Movement::Horizontal) offset.y = (clip.y + clip.w * 0.5f) - b.max.y;
  MoveRelative(offset);
}

// Works out the move that closes a gap between content and clip edge, or zero when there is none.
// With a clip from -100 to 100, content from -60 to 300 has its left edge inside, so x becomes
// -40; content from -300 to 60 gets +40.
Vector3 ScrollView::ConstrainOffset() const {
  const Panel* p = panel();
  const Bounds b = bounds();
  if (!p || b.IsEmpty()) return {};
  const Vector4 clip = p->finalClipRegion();
  const float cminX = clip.x - clip.z * 0.5f, cmaxX = clip.x + clip.z * 0.5f;
  const float cminY = clip.y - clip.w * 0.5f, cmaxY = clip.y + clip.w * 0.5f;
  Vector3 offset;
  if (movement != Movement::Vertical) {
    if (b.size().x > clip.z) {
      if (b.min.x > cminX) offset.x = cminX - b.min.x;
      else if (b.max.x < cmaxX) offset.x = cmaxX - b.max.x;
    } else {
      offset.x = cminX - b.min.x;  // short content sits at the start
    }
  }
  // Here the start is the top, the larger y, so short content hangs from the upper edge.
  if (movement != Movement::Horizontal) {
    if (b.size().y > clip.w) {
      if (b.max.y < cmaxY) offset.y = cmaxY - b.max.y;
      else if (b.min.y > cminY) offset.y = cminY - b.min.y;
    } else {
      offset.y = cmaxY - b.max.y;
    }
  }
  return offset;
}

bool ScrollView::RestrictWithinBounds() {
  const Vector3 offset = ConstrainOffset();
  if (std::fabs(offset.x) < 1e-3f && std::fabs(offset.y) < 1e-3f) return false;
  MoveRelative(offset);
  return true;
}

void ScrollView::Scroll(float amount) {
  if (!shouldMove() || amount == 0) return;
  const float d = amount * scrollWheelFactor;
  // An unrestricted view scrolls vertically too. Moving content down reveals its top, hence the
  // minus: 0.5 at a factor of 100 gives y -50.
  if (movement == Movement::Horizontal) MoveRelative({d, 0, 0});
  else MoveRelative({0, -d, 0});
}

void ScrollView::Press(bool pressed) {
  if (pressed) {
    m_pressed = true;
    return;
  }
  m_pressed = false;
  if (m_dragging) {
    // Cleared before the event, so listeners find isDragging() false. A press released without a
    // drag raises nothing.
    m_dragging = false;
    if (restrictWithinPanel && dragEffect != DragEffect::None) RestrictWithinBounds();
    onDragFinished.Raise();
  }
}

void ScrollView::Drag(Vector2 screenDelta) {
  if (!m_pressed || !shouldMove()) return;
  if (!m_dragging) {
    m_dragging = true;
    onDragStarted.Raise();
  }
  // Screen pixels to this view's parent space.
  const float k = Screen::worldPerPixel();
  const engine::Transform* parent = transform().parent();
  const Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
  // At 0.01 world units per pixel and a parent scale of 0.02, 30 pixels become 15 units. An axis
  // with zero scale stays still instead of dividing by zero.
  Vector3 d{ps.x == 0 ? 0 : screenDelta.x * k / ps.x, ps.y == 0 ? 0 : screenDelta.y * k / ps.y, 0};
  if (movement == Movement::Horizontal) d.y = 0;
  if (movement == Movement::Vertical) d.x = 0;
  MoveRelative(d);
}

ScrollView* DragScrollView::View() const {
  if (auto* v = scrollView.Get()) return v;
  return gameObject().GetComponentInParent<ScrollView>();
}

void DragScrollView::OnPress(bool pressed) {
  if (auto* v = View(); v && v->isActiveAndEnabled()) v->Press(pressed);
}

void DragScrollView::OnDrag(Vector2 delta) {
  if (auto* v = View(); v && v->isActiveAndEnabled()) v->Drag(delta);
}

ScrollView* CenterOnChild::View() const { return gameObject().GetComponentInParent<ScrollView>(); }

void CenterOnChild::OnEnable() {
  ScrollView* v = View();
  if (!v || !recenterOnDragEnd) return;
  // Remembered so that OnDisable unsubscribes from this same view even if the object has since
  // moved under another. A later change of recenterOnDragEnd waits for the next enabling.
  m_subscribed = v;
  v->onDragFinished.Add([this] { Recenter(); }, this);
}

void CenterOnChild::OnDisable() {
  if (ScrollView* v = m_subscribed.Get()) v->onDragFinished.RemoveAll(this);
  m_subscribed.Reset();
}

void CenterOnChild::Recenter() {
  ScrollView* v = View();
  Panel* p = v ? v->panel() : nullptr;
  if (!p) return;
  auto c = p->worldCorners();
  const Vector3 centre = (c[0] + c[2]) * 0.5f;
  engine::Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (auto* child : gameObject().children()) {
    if (!child->activeInHierarchy()) continue;
    const float d = (child->transform().position() - centre).Magnitude();
    // On a tie the earlier child wins; with no active child `best` stays null and CenterOn does
    // nothing.
    if (d < bestDistance) {
      bestDistance = d;
      best = &child->transform();
    }
  }
  CenterOn(best);
}

void CenterOnChild::CenterOn(engine::Transform* target) {
  ScrollView* v = View();
  Panel* p = v ? v->panel() : nullptr;
  if (!p || !target) return;
  auto c = p->worldCorners();
  const Vector3 centre = (c[0] + c[2]) * 0.5f;
  const Vector3 local = Tools::InverseTransformPoint(v->transform(), target->position());
  const Vector3 localCentre = Tools::InverseTransformPoint(v->transform(), centre);
  Vector3 offset = localCentre - local;
  if (v->movement == ScrollView::Movement::Horizontal) offset.y = 0;
  if (v->movement == ScrollView::Movement::Vertical) offset.x = 0;
  offset.z = 0;
  // The view's own scale turns its local offset into its parent's space.
  v->MoveRelative(Scale(offset, v->transform().localScale));
  m_centered = &target->gameObject();
  if (onCenter) onCenter(m_centered.Get());
  if (onFinished) onFinished();
}

}  // namespace ui
