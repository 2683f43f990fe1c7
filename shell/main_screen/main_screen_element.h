#pragma once
// The base of every part of the main screen (its model, its view controller, the settings panel
// and the tutorial's hooks): each reaches the scene's one MainScreenManager through `manager()`.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class MainScreenManager;

class MainScreenElement : public engine::Component {
 public:
  // The manager found the first time and kept while it lives; a manager that is gone is looked
  // up again. Null, with a logged error, when the scene has none.
  MainScreenManager* manager();

 private:
  engine::Handle<MainScreenManager> _manager;
};
