/*
 * Carries an item, or a copy of it, through press, drag start, moves and release. OnPress records
 * the position and time that OnDragStart checks against the restriction; StartDragging then picks
 * the item to move. With a copy, the original still receives the pointer events and passes them on
 * through dragged(). OnDragDropStart saves the parent, sibling index and local position that
 * OnDragDropRelease needs to undo the lift.
 */
#include "platform/ui/drag_drop.h"

#include <cmath>

#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/grid.h"
#include "platform/ui/root.h"
#include "platform/ui/scroll_view.h"

namespace ui {

DragDropItem* DragDropItem::dragged() {
  if (auto* c = m_clone.Get()) return c;
  return this;
}

void DragDropItem::SetColliders(bool on) {
  for (auto* c : gameObject().GetComponentsInChildren<BoxCollider>(true)) c->SetEnabled(on);
}

void DragDropItem::RepositionLayouts(engine::GameObject* parent) {
  if (!parent) return;
  if (auto* g = parent->GetComponent<Grid>()) g->Reposition();
  if (auto* t = parent->GetComponent<Table>()) t->Reposition();
}

void DragDropItem::OnPress(bool pressed) {
  if (!pressed) return;
  m_pressPosition = Camera::lastPointerPosition();
  m_pressTime = engine::Time::realtimeSinceStartup();
}

void DragDropItem::OnDragStart() {
  if (!interactable || !isActiveAndEnabled()) return;
  // Movement since the press decides the direction. A tie passes both checks, so (5, 5) starts a
  // horizontal or a vertical drag.
  const Vector2 d = Camera::lastPointerPosition() - m_pressPosition;
  switch (restriction) {
    case Restriction::None: break;
    case Restriction::Horizontal:
      if (std::fabs(d.x) < std::fabs(d.y)) return;
      break;
    case Restriction::Vertical:
      if (std::fabs(d.y) < std::fabs(d.x)) return;
      break;
    case Restriction::PressAndHold:
      if (engine::Time::realtimeSinceStartup() - m_pressTime < pressAndHoldDelay) return;
      break;
  }
  StartDragging();
}

void DragDropItem::StartDragging() {
  if (m_dragging) return;
  if (cloneOnDrag) {
    engine::Transform* parent = transform().parent();
    engine::GameObject& copy = engine::Object::Instantiate(gameObject(), parent);
    copy.transform().localPosition = transform().localPosition;
    copy.transform().localScale = transform().localScale;
    auto* item = copy.GetComponent<DragDropItem>();
    if (!item) return;
    // The copy must not make a copy of itself when dragged.
    item->cloneOnDrag = false;
    item->m_isClone = true;
    m_clone = item;
    // Both are marked: the original so that OnDrag and OnDragEnd accept events, the copy so that
    // its own isDragging() is true.
    m_dragging = true;
    item->m_dragging = true;
    item->OnDragDropStart();
    return;
  }
  m_dragging = true;
  OnDragDropStart();
}

void DragDropItem::OnDragDropStart() {
  // Saved before SetParent below, which changes all three.
  m_originalParent = gameObject().parent();
  m_siblingIndex = transform().GetSiblingIndex();
  m_startLocalPosition = transform().localPosition;
  SetColliders(false);
  if (auto* drag = GetComponent<DragScrollView>()) drag->SetEnabled(false);
  // Lifted out of its list, so the list can close the gap and the item draws above it.
  engine::Transform* lift = nullptr;
  if (auto* r = engine::Object::FindObjectOfType<DragDropRoot>()) lift = &r->transform();
  else if (auto* r = Root::Find(gameObject())) lift = &r->transform();
  if (lift) transform().SetParent(lift, true);
  // A copy leaves its original in the list, so there is no gap to close.
  if (!m_isClone) RepositionLayouts(m_originalParent.Get());
}

void DragDropItem::OnDrag(Vector2 delta) {
  if (!m_dragging) return;
  DragDropItem* item = dragged();
  if (item->isActiveAndEnabled()) item->OnDragDropMove(delta);
}

void DragDropItem::OnDragDropMove(Vector2 delta) {
  if (restriction == Restriction::Horizontal) delta.y = 0;
  if (restriction == Restriction::Vertical) delta.x = 0;
  // The delta is in pixels; at 0.5 world units per pixel, a move of 10 pixels shifts the item by 5
  // units.
  const float k = Screen::worldPerPixel();
  transform().SetPosition(transform().position() + Vector3{delta.x * k, delta.y * k, 0});
}

void DragDropItem::OnDragEnd() {
  if (!m_dragging) return;
  m_dragging = false;
  // Fetched before the handle is reset, as dragged() would otherwise return the original instead
  // of the copy.
  DragDropItem* item = dragged();
  m_clone.Reset();
  item->m_dragging = false;
  item->OnDragDropRelease(Camera::hoveredObject());
}

void DragDropItem::OnDragDropRelease(engine::GameObject* surface) {
  SetColliders(true);
  if (auto* drag = GetComponent<DragScrollView>()) drag->SetEnabled(true);
  auto* container = surface ? surface->GetComponentInParent<DragDropContainer>() : nullptr;
  if (container) {
    engine::GameObject* target = container->reparentTarget.Get();
    if (!target) target = &container->gameObject();
    transform().SetParent(&target->transform(), true);
    transform().localPosition.z = 0;
    RepositionLayouts(target);
    // When the item is dropped back into its old parent, the call above has already laid it out.
    if (m_originalParent.Get() != target) RepositionLayouts(m_originalParent.Get());
  } else if (m_isClone) {
    engine::Object::Destroy(&gameObject());
  } else if (engine::GameObject* parent = m_originalParent.Get()) {
    // The parent comes first, because the sibling index and the local position only have meaning
    // under it.
    transform().SetParent(&parent->transform(), false);
    transform().SetSiblingIndex(m_siblingIndex);
    transform().localPosition = m_startLocalPosition;
    RepositionLayouts(parent);
  } else {
    transform().localPosition = m_startLocalPosition;
  }
  OnDragDropEnd();
}

}  // namespace ui
