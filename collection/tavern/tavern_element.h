#pragma once
// The base of every part of the tavern (its model, view and controller, and the tutorial's
// tavern hooks): each reaches the scene's one TavernManager through `manager()`.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class TavernManager;

class TavernElement : public engine::Component {
 public:
  // The manager found the first time and kept while it lives; a manager that is gone is looked
  // up again. Null, with a logged error, when the scene has none.
  TavernManager* manager();

 private:
  // Kept as a plain component handle: the manager's header includes the elements'.
  engine::Handle<engine::Component> _manager;
};
