#pragma once
// The base of every part of the deck editor (its model, view and controller): each reaches the
// scene's one DeckScreenManager through `manager()`.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class DeckScreenManager;

class DeckScreenElement : public engine::Component {
 public:
  // The manager found the first time and kept while it lives; a manager that is gone is looked
  // up again. Null, with a logged error, when the scene has none.
  DeckScreenManager* manager();

 private:
  engine::Handle<DeckScreenManager> _manager;
};
