/*
 * Stores the machine as a weak component handle; the downcast holds because SetOwner accepts only
 * an AI.
 */
#include "foundation/kit/state_ref.h"

#include "foundation/kit/ai.h"

namespace com::qor::standards {

AI* StateRef::Owner() const { return static_cast<AI*>(owner.Get()); }
void StateRef::SetOwner(AI* machine) { owner = machine; }

}  // namespace com::qor::standards
