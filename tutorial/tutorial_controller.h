#pragma once
// The scripted first-play tutorial's dispatcher: which of the eleven parts is being played and
// at which step. The parts themselves come with the tutorial's screens; what stands here is what
// the start-up road calls.

#include "platform/engine/object.h"

class TutorialController : public engine::Component {
 public:
  // Marks the tutorial as running for every screen, takes the saved part as the current one and
  // starts it at step 0.
  void Init();

  // The part being played, 0 to 10.
  int CurrentTutorialPart() const { return m_currentTutorialPart; }
  int CurrentStep() const { return m_currentStep; }

 private:
  int m_currentTutorialPart = 0;
  int m_currentStep = 0;
};
