#pragma once
// A state of the kit's state machine: a behaviour component that knows the machine running it.

namespace com::qor::standards {

class AI;

class AIState {
 public:
  virtual ~AIState() = default;
  virtual AI* Owner() const = 0;
  virtual void SetOwner(AI* owner) = 0;
};

}  // namespace com::qor::standards
