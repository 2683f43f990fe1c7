#pragma once
// The one guard of the kit's behaviours that act on another object: when that object is gone (never
// set, or destroyed since), the behaviour logs a warning once and disables itself instead of
// reading an empty object every frame.

#include <string_view>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

// The target, or null after the warning "<Type> on "<object>": its <field> is gone, so it stops".
template <class T>
T* TargetOrStop(engine::Component& self, const engine::Handle<T>& target, std::string_view field);

void StopForMissingTarget(engine::Component& self, std::string_view field);

template <class T>
T* TargetOrStop(engine::Component& self, const engine::Handle<T>& target, std::string_view field) {
  T* live = target.Get();
  if (!live) StopForMissingTarget(self, field);
  return live;
}

}  // namespace com::qor::standards
