#pragma once
// Turns its object about the axes `axis` names: each axis whose component is not 0 turns at
// `speed` degrees a second, whatever that component's size or sign.

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class Rotate : public engine::Component {
 public:
  engine::Vector3 axis;
  float speed = 1;
  // Euler degrees; taken from the object at its first frame, then the object follows it.
  engine::Vector3 angle;

  void Start() override;
  void Update() override;
};

}  // namespace com::qor::standards
