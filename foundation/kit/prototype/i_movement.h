#pragma once
// What steers the prototype's character: a velocity for this frame, or a point to walk to.

#include "platform/engine/math.h"

namespace com::qor::standards {

class IMovement {
 public:
  virtual ~IMovement() = default;
  virtual void Move(engine::Vector3 pos) = 0;
  virtual void MoveTo(engine::Vector3 pos) = 0;
};

}  // namespace com::qor::standards
