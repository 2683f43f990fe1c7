#pragma once
// Builds a chain of actions (an ActionHandler and its action components) on a template's object
// from the content's description: {"actionHandler": {...}, "actions": [{"kind": ..., ...}]}.
// Cards, hero skills and equipment items use the same description.

#include <string>

#include "platform/backend/document.h"
#include "platform/engine/object.h"

namespace battle {

// Adds the handler and the actions to `object`. An action of a kind this build does not know, or
// one whose values are malformed, is logged (naming `what`) and left out; returns whether every
// action was added.
bool BuildActions(engine::GameObject& object, const backend::Json& handler, const backend::Json& actions,
                  const std::string& what);

}  // namespace battle
