#pragma once
// Keeps its object one unit behind (to the left of) its target in x, wherever the target goes.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class FollowTarget : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;

  void Update() override;
};

}  // namespace com::qor::standards
