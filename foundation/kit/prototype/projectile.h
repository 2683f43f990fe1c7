#pragma once
// A component of the prototype that scenes may place; its first-run and per-frame steps do
// nothing.

#include "platform/engine/object.h"

namespace com::qor::standards {

class Projectile : public engine::Component {
 public:
  void Start() override {}
  void Update() override {}
};

}  // namespace com::qor::standards
