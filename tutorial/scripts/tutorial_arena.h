#pragma once
// The battle side of the tutorial: the scripted battles of parts 1 and 3 and the computer battles
// of parts 5 and 10. Their scripts are still to be written: each member is what the dispatcher
// runs for its part and does nothing yet, and the part stays out of the dispatcher's table (see
// tutorial_part_scripts.h) until it does something.

#include "platform/engine/routine.h"
#include "tutorial/tutorial_element.h"

class TutorialArena : public TutorialElement {
 public:
  engine::Routine Part1();
  engine::Routine Part3();
  void CheckTutorialPart5() {}
  void CheckTutorialPart10() {}
};
