#pragma once
// The tutorial's hook on the main screen: it moves the tutorial on each time the screen starts
// during the meta parts, and locks and unlocks the screen for the scripts. The locking comes with
// the meta parts' scripts; until then Init and OpenLogin leave the screen as it is.

#include "platform/engine/object.h"

class TutorialMainScreenHandler : public engine::Component {
 public:
  // Every start of the main screen from part 2 on is a step of the running part (part 1 is a
  // battle, and the main screen opening under it is not the tutorial's doing).
  void Start() override;

  // Locks the main screen down for a tutorial step.
  void Init() {}
  // Unlocks the screen at the end of the tutorial.
  void OpenLogin() {}
};

// The scene extension that puts the hook on the main screen.
void AddTutorialMainScreenHandler(engine::Scene& scene);
