/*
 * Turns a start of the main screen into one step of the running tutorial.
 */
#include "tutorial/scripts/tutorial_main_screen_handler.h"

#include "foundation/popups/modals.h"
#include "platform/engine/engine.h"
#include "tutorial/tutorial_manager.h"

void TutorialMainScreenHandler::Start() {
  if (!Modals::HasInitTutorial()) return;
  TutorialController* tutorial = TutorialManager::RunningController();
  // Parts count from 0, so part 2 is stored as 1 and passes.
  if (tutorial && tutorial->CurrentTutorialPart() > 0) tutorial->Step();
}

void AddTutorialMainScreenHandler(engine::Scene&) {
  engine::GameObject::Create("TutorialMainScreenHandler").AddComponent<TutorialMainScreenHandler>();
}
