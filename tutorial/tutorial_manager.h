#pragma once
// The tutorial's single-instance manager: it carries the controller (and, from its template, the
// part scripts), and the connection watcher destroys its object to start the tutorial over.

#include "foundation/singleton/singleton.h"
#include "platform/engine/handle.h"
#include "tutorial/tutorial_controller.h"

class TutorialManager : public com::qor::standards::Singleton<TutorialManager> {
 public:
  engine::Handle<TutorialController> controller;

  // The controller of the manager that is alive, without creating one: what the screens read
  // to follow a running tutorial (its part) and to move it on. Null when no tutorial runs.
  static TutorialController* RunningController();

  // Makes sure the controller exists on the manager's own object, so a manager created on
  // first use (without a template) still has one.
  void Awake() override;
};
