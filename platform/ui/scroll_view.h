#pragma once
// Scroll views. A scroll view sits on the object of a clipping panel and moves the panel's
// transform (shifting the clip offset the other way) so the content slides under a fixed window.
// Items forward their drags to it through a DragScrollView. When a drag ends, content that was
// pulled past its edges is brought back inside the view at once; the headless toolkit does not
// animate springs or momentum, a renderer-side nicety.

#include <functional>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/pointer.h"
#include "platform/ui/types.h"

namespace ui {

class Panel;

class ScrollView : public engine::Component {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted };
  enum class DragEffect { None, Momentum, MomentumAndSpring };

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  // Interface pixels per unit of Scroll (a mouse wheel's notch is one unit).
  float scrollWheelFactor = 100;

  LocalEvent<> onDragStarted;
  LocalEvent<> onDragFinished;

  Panel* panel() const;
  // The content's bounds in the scroll view's own space.
  Bounds bounds() const;
  bool isDragging() const { return m_dragging; }
  bool shouldMove() const;

  // Puts the start of the content at the start of the view: the top for vertical movement, the
  // left for horizontal, both for unrestricted.
  void ResetPosition();
  // Moves the content by an offset in the scroll view's local space.
  void MoveRelative(Vector3 offset);
  // Moves the content so the scroll view sits at that local position.
  void MoveAbsolute(Vector3 localPosition);
  // Brings content that lies past its edges back inside the view; returns whether it moved.
  bool RestrictWithinBounds();
  // Scrolls as a mouse wheel does: a positive amount moves towards the start of the content.
  void Scroll(float amount);

  // Driven by the items' DragScrollView (or by the view's own collider).
  void Press(bool pressed);
  void Drag(Vector2 screenDelta);

 private:
  Vector3 ConstrainOffset() const;
  bool m_pressed = false;
  bool m_dragging = false;
};

// Put on an item inside a scroll view so that dragging the item drags the view.
class DragScrollView : public engine::Component, public PointerHandler {
 public:
  // The view to drive; the nearest one above when empty.
  engine::Handle<ScrollView> scrollView;

  void OnPress(bool pressed) override;
  void OnDrag(Vector2 delta) override;

 private:
  ScrollView* View() const;
};

// Centres the scroll view on one of this object's children (put it on the grid or table inside
// the view). Recenter() picks the child nearest to the view's centre.
class CenterOnChild : public engine::Component {
 public:
  std::function<void(engine::GameObject*)> onCenter;
  std::function<void()> onFinished;
  // Recentre when a drag of the view ends.
  bool recenterOnDragEnd = true;

  engine::GameObject* centeredObject() const { return m_centered.Get(); }
  void Recenter();
  void CenterOn(engine::Transform* target);

  void OnEnable() override;
  void OnDisable() override;

 private:
  ScrollView* View() const;
  engine::Handle<engine::GameObject> m_centered;
  engine::Handle<ScrollView> m_subscribed;
};

}  // namespace ui
