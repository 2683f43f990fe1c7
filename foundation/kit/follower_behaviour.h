#pragma once
// A camera-style follower with dead zones: it stays put while `follow` moves within
// `xDeadRadius` in x (and `yDeadRadius` about the starting height offset in y), then trails it by
// exactly that much; in z it keeps its starting distance. It runs after the regular per-frame
// steps, so it sees where the followed object went this frame.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class FollowerBehaviour : public engine::Component {
 public:
  engine::Handle<engine::GameObject> follow;
  float xDeadRadius = 0;
  float yDeadRadius = 0;
  // Measured at the first frame: own y − follow y, and follow z − own z.
  float yDistance = 0;
  float zDistance = 0;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace com::qor::standards
