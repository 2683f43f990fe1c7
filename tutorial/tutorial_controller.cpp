#include "tutorial/tutorial_controller.h"

#include <string>

#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "platform/engine/log.h"

void TutorialController::Init() {
  Modals::SetHasInitTutorial(true);
  m_currentTutorialPart = LocalSaveData::TutorialData().TutorialPart();
  m_currentStep = 0;
  engine::Log::Info("Tutorial part " + std::to_string(m_currentTutorialPart) + " starts at step 0");
}
