#pragma once
// The meta side of the tutorial, on the manager's object: it keeps the hooks of the screen just
// loaded for the scripts, runs the meta parts' scripts and the last part, and sends the closing
// event. The scripts of parts 2, 4 and 6 to 9 are still to be written: their routines do nothing
// and their parts stay out of the dispatcher's table until they do.

#include <string>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "tutorial/scripts/tutorial_main_screen_handler.h"
#include "tutorial/tutorial_element.h"

class TutorialController;

class TutorialUI : public TutorialElement {
 public:
  // The number of steps of the last part: its step 2 is the tutorial's end.
  static constexpr int kLastPartSteps = 3;

  // The main screen's hook, found once the main screen is loaded.
  engine::Handle<TutorialMainScreenHandler> mainScreen;
  // The heading bar of the scene on show (empty when it has none). Found by its type's name and
  // told by message, since the bar's layer sits below the scripts only through the screens.
  engine::Handle<engine::Component> headingUI;
  // The last scene loaded; empty until the first load.
  std::string currentSceneName;

  void CheckTutorialPart2() { StartCoroutine(TutorialPart2()); }
  void CheckTutorialPart4() { StartCoroutine(TutorialPart4()); }
  void CheckTutorialPart6() { StartCoroutine(TutorialPart6()); }
  void CheckTutorialPart7() { StartCoroutine(TutorialPart7()); }
  void CheckTutorialPart8() { StartCoroutine(TutorialPart8()); }
  void CheckTutorialPart9() { StartCoroutine(TutorialPart9()); }
  // The last part: back to the main screen (step 0), the king's farewell once it is up (step 1),
  // and on its confirmation the end (step 2).
  void CheckTutorialPart11();

  engine::Routine TutorialPart2();
  engine::Routine TutorialPart4();
  engine::Routine TutorialPart6();
  engine::Routine TutorialPart7();
  engine::Routine TutorialPart8();
  engine::Routine TutorialPart9();

  // Finds the main screen's hook when it is missing and the main screen is (or may be) on show.
  void GetTutorialMainScreen();
  // Leaves the tutorial's room and tells the backend the first play is over; the reply's player
  // flag ends the first play here too, and the manager goes. An error reply leaves both.
  void FinishTutorialRequest();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Runs before the new scene's components start, so their start steps find the hooks set.
  void OnSceneLoaded(engine::Scene& scene);
  TutorialController* Controller();

  engine::EventId m_sceneLoadedId = 0;
};
