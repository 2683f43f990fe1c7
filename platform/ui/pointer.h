#pragma once
// Pointer events. Each frame the interface camera reads the engine's mouse (the first button is
// also the one touch) and hit-tests the colliders under the pointer: the hit with the highest
// panel depth, then widget depth, then the one drawn last, wins, and only it hears the event.
//
// Events and their order:
//  - hover: OnHover(true) to the object coming under a free pointer, OnHover(false) to the one
//    it left;
//  - press: OnSelect (to the old and the new selection), then OnPress(true);
//  - moving a pressed pointer past the drag threshold: OnDragStart, then OnDrag with the delta in
//    screen pixels (the first one carries the whole distance since the press), OnDragOver and
//    OnDragOut to the objects the dragged thing passes over;
//  - release: OnPress(false); after a drag OnDragEnd to the dragged object and OnDrop(dragged)
//    to the object under the pointer; without a drag, OnClick when the pointer is still over the
//    pressed object.
// A component receives them by deriving from PointerHandler; any other component receives
// "OnClick", "OnHover" and "OnPress" when its type declares a method of that name, which is how
// scene-bound behaviours hear the click message.

#include <functional>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/types.h"

namespace ui {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnHover(bool /*isOver*/) {}
  virtual void OnPress(bool /*isPressed*/) {}
  virtual void OnClick() {}
  virtual void OnSelect(bool /*selected*/) {}
  virtual void OnDragStart() {}
  virtual void OnDrag(Vector2 /*delta*/) {}
  virtual void OnDragOver(engine::GameObject* /*dragged*/) {}
  virtual void OnDragOut(engine::GameObject* /*dragged*/) {}
  virtual void OnDragEnd() {}
  virtual void OnDrop(engine::GameObject* /*dragged*/) {}
};

// Pointer events of one object as plain functions, for screens built in code. The functions are
// copied as they are when the object is instantiated, so what they capture still points at the
// original: templates bind by method name instead (EventTrigger, Button::onClick).
class EventListener : public engine::Component, public PointerHandler {
 public:
  std::function<void(engine::GameObject*)> onClick;
  std::function<void(engine::GameObject*, bool)> onHover;
  std::function<void(engine::GameObject*, bool)> onPress;
  std::function<void(engine::GameObject*, bool)> onSelect;
  std::function<void(engine::GameObject*)> onDragStart;
  std::function<void(engine::GameObject*, Vector2)> onDrag;
  std::function<void(engine::GameObject*, engine::GameObject*)> onDragOver;
  std::function<void(engine::GameObject*, engine::GameObject*)> onDragOut;
  std::function<void(engine::GameObject*)> onDragEnd;
  std::function<void(engine::GameObject*, engine::GameObject*)> onDrop;

  // The object's listener, added when it has none.
  static EventListener& Get(engine::GameObject& object);

  void OnHover(bool v) override { if (onHover) onHover(&gameObject(), v); }
  void OnPress(bool v) override { if (onPress) onPress(&gameObject(), v); }
  void OnClick() override { if (onClick) onClick(&gameObject()); }
  void OnSelect(bool v) override { if (onSelect) onSelect(&gameObject(), v); }
  void OnDragStart() override { if (onDragStart) onDragStart(&gameObject()); }
  void OnDrag(Vector2 d) override { if (onDrag) onDrag(&gameObject(), d); }
  void OnDragOver(engine::GameObject* g) override { if (onDragOver) onDragOver(&gameObject(), g); }
  void OnDragOut(engine::GameObject* g) override { if (onDragOut) onDragOut(&gameObject(), g); }
  void OnDragEnd() override { if (onDragEnd) onDragEnd(&gameObject()); }
  void OnDrop(engine::GameObject* g) override { if (onDrop) onDrop(&gameObject(), g); }
};

// Pointer events of one object as delegate lists, for bindings set on templates by method name.
class EventTrigger : public engine::Component, public PointerHandler {
 public:
  EventDelegate::List onHoverOver, onHoverOut, onPress, onRelease, onSelect, onDeselect, onClick,
      onDragStart, onDragEnd, onDragOver, onDragOut, onDrag, onDrop;

  void OnHover(bool v) override { EventDelegate::Execute(v ? onHoverOver : onHoverOut); }
  void OnPress(bool v) override { EventDelegate::Execute(v ? onPress : onRelease); }
  void OnSelect(bool v) override { EventDelegate::Execute(v ? onSelect : onDeselect); }
  void OnClick() override { EventDelegate::Execute(onClick); }
  void OnDragStart() override { EventDelegate::Execute(onDragStart); }
  void OnDrag(Vector2) override { EventDelegate::Execute(onDrag); }
  void OnDragOver(engine::GameObject*) override { EventDelegate::Execute(onDragOver); }
  void OnDragOut(engine::GameObject*) override { EventDelegate::Execute(onDragOut); }
  void OnDragEnd() override { EventDelegate::Execute(onDragEnd); }
  void OnDrop(engine::GameObject*) override { EventDelegate::Execute(onDrop); }
};

struct RaycastHit {
  engine::Handle<engine::GameObject> object;
  Vector3 point;  // in the world
};

// The interface camera: feeds the pointer events from the engine's input each frame. One is
// enough per world; when there are several, the first to run in a frame does the work.
class Camera : public engine::Component {
 public:
  // How far (screen pixels) a pressed pointer moves before it counts as a drag.
  float mouseDragThreshold = 4;

  void Update() override;

  // What the pointer is over, pressing, dragging and has selected (null when nothing).
  static engine::GameObject* hoveredObject();
  static engine::GameObject* pressedObject();
  static engine::GameObject* draggedObject();
  static engine::GameObject* selectedObject();
  static bool isDragging();
  static Vector2 lastPointerPosition();
  // The latest hit of the pointer (its object is null when it hit nothing).
  static const RaycastHit& lastHit();
  // The object whose collider is topmost at a screen point, or null.
  static engine::GameObject* Raycast(Vector2 screenPoint, Vector3* worldPoint = nullptr);
  // Sends one event to the object's components (see the header comment for who hears it).
  static void Notify(engine::GameObject* target, const std::function<void(PointerHandler&)>& event,
                     std::string_view byName = {}, std::initializer_list<engine::Value> args = {});

  // The same steps the engine's input drives, for tests and tools: they go through the same
  // hit test and send the same events, at once.
  static void PointerMove(Vector2 screenPoint);
  static void PointerDown(Vector2 screenPoint);
  static void PointerUp(Vector2 screenPoint);
  static void Click(Vector2 screenPoint);
  // Presses at `from`, moves to `to` in `steps` equal moves and releases there.
  static void Drag(Vector2 from, Vector2 to, int steps = 4);
  // Clicks at the centre of the object's collider (what is on top there gets the click).
  static bool ClickObject(engine::GameObject& object);
  // The screen point at the centre of the object's collider or widget.
  static Vector2 ScreenCenterOf(const engine::GameObject& object);
};

}  // namespace ui
