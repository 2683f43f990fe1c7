#pragma once
// Pointer events of the simple layer. An image (any Graphic) that catches the pointer — its object
// has a collider — passes the toolkit's press, drag and release on to the components of its
// object that implement these handlers, with the pointer's screen position in the event:
//  - OnPointerDown when the pointer is pressed over it;
//  - OnDrag for every move of the pointer pressed on it, once it has moved past the toolkit's
//    drag threshold;
//  - OnPointerUp when that pointer is released, wherever it is then.

#include "platform/engine/handle.h"
#include "platform/ui/types.h"

namespace ui {
class Camera;
class Widget;
}  // namespace ui

namespace ui::simple {

struct PointerEventData {
  Vector2 position;       // screen pixels from the bottom-left corner, now
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // since the previous event of this press
  // The interface camera of the image's root, which saw the press; null when the root has none.
  const ui::Camera* pressEventCamera = nullptr;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// The screen point as a point of the widget's own space (relative to its pivot, in interface
// pixels), through the interface camera's view. False, with `local` left alone, when the widget
// has no extent to map into (a zero scale on its object or above).
bool ScreenPointToLocalPointInRectangle(const Widget& rect, Vector2 screenPoint, const ui::Camera* camera,
                                        Vector2& local);

}  // namespace ui::simple
