#pragma once
// Drags on objects of the layer "Slider" become "Scroll" messages, and leaving or lifting from
// the slider a "Release", each with the drag's displacement in the world (x and y) at the
// slider's depth.
//
// A finger's release always goes to the slider it holds: lifting over another slider (one the
// finger reached within the frame it lifted in) releases the held one, so no slider is left
// held by a finger that is gone.

#include <map>

#include "foundation/kit/touch_processor.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class SliderProcessor : public TouchProcessor {
 public:
  static constexpr const char* layerName = "Slider";

  bool ProcessTouch(int fingerId, engine::Vector2 position, engine::Vector2 deltaPosition,
                    engine::TouchPhase phase) override;

  // The slider each finger is sliding.
  std::map<int, engine::Handle<engine::GameObject>> touches;

 private:
  void Release(int fingerId, engine::Vector2 position, engine::Vector2 deltaPosition);
};

}  // namespace com::qor::standards
