#pragma once
// Components found by their class name, as scenes that name behaviours in text refer to them.

#include <string_view>

#include "platform/engine/object.h"

namespace engine {

// The first live component of the object whose type's short name ("StateRef") or full name
// ("com.qor.standards.StateRef") is `className`, or null.
inline Component* FindComponentByClassName(const GameObject& object, std::string_view className) {
  for (const auto& component : object.components()) {
    if (component->IsDestroyed()) continue;
    const TypeInfo& type = component->GetType();
    if (type.shortName == className || type.fullName == className) return component.get();
  }
  return nullptr;
}

}  // namespace engine
