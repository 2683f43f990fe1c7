#pragma once
// The tutorial's single-instance manager: it carries the controller, and the connection watcher
// destroys its object to start the tutorial over.

#include "foundation/singleton/singleton.h"
#include "platform/engine/handle.h"
#include "tutorial/tutorial_controller.h"

class TutorialManager : public com::qor::standards::Singleton<TutorialManager> {
 public:
  engine::Handle<TutorialController> controller;

  // Makes sure the controller exists on the manager's own object, so a manager created on
  // first use (without a template) still has one.
  void Awake() override;
};
