#pragma once
// The base of the tutorial's parts that sit on its manager's object (the controller, the arena's
// and the meta screens' scripts): each finds the one manager once and keeps it.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class TutorialManager;

class TutorialElement : public engine::Component {
 protected:
  // The live manager, looked up among the loaded objects on first use; null when there is none.
  TutorialManager* manager();

 private:
  // Kept as a component handle: the manager's type needs this base complete.
  engine::Handle<engine::Component> m_manager;
};
