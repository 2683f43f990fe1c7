#pragma once
// The empty state of the kit's state machine: it only knows its machine.

#include "foundation/kit/ai_state.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class StateRef : public engine::Component, public AIState {
 public:
  AI* Owner() const override;
  void SetOwner(AI* owner) override;

 private:
  // Weak: the machine and its states share an object, but a state may be moved or outlive it.
  engine::Handle<engine::Component> owner;
};

}  // namespace com::qor::standards
