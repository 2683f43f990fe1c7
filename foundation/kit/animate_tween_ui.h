#pragma once
// Makes an interface object pop each time it is shown: a half-second punch of its scale.

#include "platform/engine/object.h"

namespace com::qor::standards {

class AnimateTweenUI : public engine::Component {
 public:
  void OnEnable() override;
};

}  // namespace com::qor::standards
