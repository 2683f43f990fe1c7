#pragma once
// Drag and drop. A DragDropItem follows the pointer from the start of a drag; while dragged its
// colliders are off, so the pointer finds the surface below it. On release over a
// DragDropContainer (on the surface or above it) the item moves under the container's
// `reparentTarget` (or the container itself), keeping its place on the screen; anywhere else it
// returns to where it came from. Grids and tables that lose or gain the item lay out again.
//
// The start, move and release steps are virtual: a screen's own item overrides them and calls
// the toolkit's step where it wants the default behaviour.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer.h"
#include "platform/ui/types.h"

namespace ui {

class DragDropItem : public engine::Component, public PointerHandler {
 public:
  enum class Restriction { None, Horizontal, Vertical, PressAndHold };

  Restriction restriction = Restriction::None;
  // Drag a copy and leave the item in place; a copy released outside a container goes away.
  bool cloneOnDrag = false;
  // Seconds of real time the pointer must be held before a press-and-hold item drags.
  float pressAndHoldDelay = 1;
  // Off: the item ignores drags (they go to whatever else listens, such as a scroll view).
  bool interactable = true;

  bool isDragging() const { return m_dragging; }
  // The copy being dragged when `cloneOnDrag` is on (else this item).
  DragDropItem* dragged();
  // Starts a drag at once, as the pointer's drag start does.
  void StartDragging();

  void OnPress(bool pressed) override;
  void OnDragStart() override;
  void OnDrag(Vector2 delta) override;
  void OnDragEnd() override;

 protected:
  // The steps a screen can replace. Release is given the object under the pointer, or null.
  virtual void OnDragDropStart();
  virtual void OnDragDropMove(Vector2 screenDelta);
  virtual void OnDragDropRelease(engine::GameObject* surface);
  // After every release, once the item has settled.
  virtual void OnDragDropEnd() {}

 private:
  void SetColliders(bool enabled);
  void RepositionLayouts(engine::GameObject* parent);

  bool m_dragging = false;
  bool m_isClone = false;
  Vector2 m_pressPosition;
  float m_pressTime = 0;
  engine::Handle<engine::GameObject> m_originalParent;
  int m_siblingIndex = 0;
  Vector3 m_startLocalPosition;
  engine::Handle<DragDropItem> m_clone;
};

// A place items can be dropped into.
class DragDropContainer : public engine::Component {
 public:
  // Where dropped items go (this object when empty).
  engine::Handle<engine::GameObject> reparentTarget;
};

// Dragged items are lifted under the first enabled one while they move, so they draw above the
// lists they come from.
class DragDropRoot : public engine::Component {};

}  // namespace ui
