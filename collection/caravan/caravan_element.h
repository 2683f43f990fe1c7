#pragma once
// The base of every part of the caravan (its model, view and controller, and the tutorial's
// caravan hook): each reaches the scene's one CaravanManager through `manager()`.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class CaravanManager;

class CaravanElement : public engine::Component {
 public:
  // The manager found the first time and kept while it lives; a manager that is gone is looked
  // up again. Null, with a logged error, when the scene has none.
  CaravanManager* manager();

 private:
  // Kept as a plain component handle: the manager's header includes the elements'.
  engine::Handle<engine::Component> _manager;
};
