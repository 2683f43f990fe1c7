#pragma once
// Touches on objects of the layer "Button" become "OnTouchEnter", "OnTouchMoved", "OnTap" and
// "OnTouchExit" messages with the touch's screen position, to every component of the object that
// has a method of that name.

#include <map>

#include "foundation/kit/touch_processor.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class ButtonTouchProcessor : public TouchProcessor {
 public:
  static constexpr const char* layerName = "Button";

  bool ProcessTouch(int fingerId, engine::Vector2 position, engine::Vector2 deltaPosition,
                    engine::TouchPhase phase) override;

  // The object each finger entered. An object destroyed since reads as empty: it hears nothing
  // more, and the finger's entry goes when the finger lifts.
  std::map<int, engine::Handle<engine::GameObject>> touches;

 private:
  void TouchEnter(int fingerId, engine::GameObject& hit, engine::Vector2 position);
};

}  // namespace com::qor::standards
