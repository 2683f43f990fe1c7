#pragma once
// What the touch controller offers every touch to, in ascending priority. A processor that wants
// the touch for itself calls TouchController::Block() from inside ProcessTouch; its answer is
// not read.

#include <string_view>

#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/physics.h"

namespace com::qor::standards {

class TouchProcessor {
 public:
  virtual ~TouchProcessor() = default;
  virtual bool ProcessTouch(int fingerId, engine::Vector2 position, engine::Vector2 deltaPosition,
                            engine::TouchPhase phase) = 0;

 protected:
  // The ray from the main camera through the screen point, unbounded, against the named layer
  // only. A scene without a camera hits nothing; that is logged once per processor, since the
  // mouse offers a touch every frame.
  bool RaycastLayer(engine::Vector2 position, std::string_view layerName, engine::RaycastHit* hit);

 private:
  bool m_warnedNoCamera = false;
};

}  // namespace com::qor::standards
