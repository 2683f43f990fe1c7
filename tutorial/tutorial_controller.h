#pragma once
// The scripted first-play tutorial's dispatcher: which of the eleven parts is being played and at
// which step. Every change of the step runs the current part's script (from the table the
// composition root fills, see tutorial_scripts.h) and reports the step to analytics; the screens
// advance the tutorial with Step() and the part's end moves on with ChangeTutorialPart().

#include <vector>

#include "platform/engine/object.h"

class TutorialController : public engine::Component {
 public:
  static constexpr int kTotalParts = 11;

  // The deck of the battles played in the first play (the battle hand takes it instead of the
  // selected deck). The tutorial's arena script may put its own in place; this one stands until
  // it does.
  std::vector<int> initialCards = {2, 2, 28, 28, 28, 28, 18, 18, 18, 18};

  // Marks the tutorial as running for every screen, takes the saved part as the current one and
  // starts it at step 0.
  void Init();

  // The part being played, 0 to 10.
  int CurrentTutorialPart() const { return m_currentTutorialPart; }
  int TutorialSteps() const { return mTutorialSteps; }
  // Moves to step `steps` and runs the part's script for it, then reports the step.
  void SetTutorialSteps(int steps);
  void Step() { SetTutorialSteps(mTutorialSteps + 1); }
  // The next part from its step 0; the new part is saved as the player's progress.
  void ChangeTutorialPart();
  // 0 until the last part's script sets it.
  int TotalSteps() const { return m_totalSteps; }
  void SetTotalSteps(int total) { m_totalSteps = total; }

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("Step", &TutorialController::Step);
    m.Add("ChangeTutorialPart", &TutorialController::ChangeTutorialPart);
  }

 private:
  int m_currentTutorialPart = 0;
  int mTutorialSteps = 0;
  int m_totalSteps = 0;
};
