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
// action was added. The actions are numbered in the order they are added, so one left out never
// breaks the chain of the others.
bool BuildActions(engine::GameObject& object, const backend::Json& handler, const backend::Json& actions,
                  const std::string& what);

// Whether a description is sound as content: a handler object and a list of actions of known
// kinds with well-formed values, each at the order of its place. The first fault goes to `why`.
bool CheckActions(const backend::Json& handler, const backend::Json& actions, std::string* why);

}  // namespace battle
