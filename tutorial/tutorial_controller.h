#pragma once
// The scripted first-play tutorial's dispatcher: which of the eleven parts is being played and at
// which step. Every change of the step hides the pointing hand, runs the current part's script
// (from the table the composition root fills, see tutorial_scripts.h) and reports the step to
// analytics; the screens advance the tutorial with Step() and the part's end moves on with
// ChangeTutorialPart(), which saves the new part as the player's progress.
//
// A part in range whose script is not in place yet ends the tutorial at once: the controller goes
// on to the last part (and saves it), whose closing dialog and closing event finish the first
// play, so a new player is never held in a part that runs nothing.

#include <string>
#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "tutorial/tutorial_element.h"

class TutorialController : public TutorialElement {
 public:
  static constexpr int kTotalParts = 11;
  // The index of the last part (part 11), the furthest the saved progress goes.
  static constexpr int kLastPart = kTotalParts - 1;
  static constexpr const char* kHandPanelTemplate = "Tutorial/HandPanel";

  // The deck of the battles played in the first play (the battle hand takes it instead of the
  // selected deck). The tutorial's arena script may put its own in place; this one stands until
  // it does.
  std::vector<int> initialCards = {2, 2, 28, 28, 28, 28, 18, 18, 18, 18};

  // The pointing-hand panel; its first child is the hand, with a widget and a rotation tween.
  // Loaded from kHandPanelTemplate when the manager's template set none.
  engine::AssetRef<engine::GameObject> handPanelTemplate;
  // The hand inside the panel last created.
  engine::Handle<engine::GameObject> hand;

  // Marks the tutorial as running for every screen, takes the saved part as the current one and
  // starts it at step 0.
  void Init();

  // The part being played, 0 to 10.
  int CurrentTutorialPart() const { return m_currentTutorialPart; }
  int TutorialSteps() const { return mTutorialSteps; }
  // Moves to step `steps`: hides the hand, runs the part's script for it, then reports the step
  // with what the script left (a script that steps on inside reports first).
  void SetTutorialSteps(int steps);
  void Step() { SetTutorialSteps(mTutorialSteps + 1); }
  // The next part from its step 0; the new part is saved as the player's progress.
  void ChangeTutorialPart();
  // 0 until the last part's script sets it.
  int TotalSteps() const { return m_totalSteps; }
  void SetTotalSteps(int total) { m_totalSteps = total; }

  // The panel of the pointing hand, empty until the hand is first shown in the current scene.
  engine::GameObject* HandPanel() const { return m_handPanel.Get(); }
  // Shows the hand at `newPos` (world or local), creating its panel under the scene's first
  // interface root when there is none; `addWidgetSize` moves it by the hand's own size so its tip
  // rather than its centre points there. The hand rocks when `canAnimate`.
  void SetHandPosition(engine::Vector3 newPos, bool canAnimate, bool worldSpace, bool addWidgetSize);
  // Shows the hand at `pos1`, then moves it to `pos2` over a second, over and over.
  void SetHandSwipeAnim(engine::Vector3 pos1, engine::Vector3 pos2, bool worldSpacePos1, bool worldSpacePos2,
                        bool addWidgetSize);
  // Ends a swipe: the hand stays where it is.
  void DeactivateTween();

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("Step", &TutorialController::Step);
    m.Add("ChangeTutorialPart", &TutorialController::ChangeTutorialPart);
    m.Add("DeactivateTween", &TutorialController::DeactivateTween);
  }

 private:
  int m_currentTutorialPart = 0;
  int mTutorialSteps = 0;
  int m_totalSteps = 0;
  engine::Handle<engine::GameObject> m_handPanel;
};
