#pragma once
// The base of every part of the blacksmith (its model, view, controller, the booster, collect and
// upgrade-list panels, and the tutorial's blacksmith hook): each reaches the scene's one
// BlacksmithManager through `manager()`.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class BlacksmithManager;

class BlacksmithElement : public engine::Component {
 public:
  // The manager found the first time and kept while it lives; null, with a logged error, when
  // the scene has none.
  BlacksmithManager* manager();

 private:
  // A plain component handle: the manager's header includes the elements'.
  engine::Handle<engine::Component> _manager;
};
