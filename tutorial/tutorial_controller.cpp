#include "tutorial/tutorial_controller.h"

#include <string>

#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "platform/engine/log.h"
#include "tutorial/tutorial_scripts.h"

void TutorialController::Init() {
  Modals::SetHasInitTutorial(true);
  m_currentTutorialPart = LocalSaveData::TutorialData().TutorialPart();
  engine::Log::Info("Tutorial part " + std::to_string(m_currentTutorialPart) + " starts at step 0");
  SetTutorialSteps(0);
}

void TutorialController::SetTutorialSteps(int steps) {
  mTutorialSteps = steps;
  const int part = m_currentTutorialPart;
  if (part >= 0 && part < TutorialScripts::kParts) {
    // Copied: a script may change the table (or the step) while it runs.
    const auto script = TutorialScripts::Get().parts[static_cast<std::size_t>(part)];
    engine::Handle<TutorialController> self(this);
    if (script) script(*this);
    if (!self) return;
  }
  // Read after the script: what it changed is what is reported.
  AnalyticsController::TrackTutorial(m_currentTutorialPart + 1, kTotalParts, mTutorialSteps + 1, m_totalSteps);
}

void TutorialController::ChangeTutorialPart() {
  ++m_currentTutorialPart;
  engine::Handle<TutorialController> self(this);
  SetTutorialSteps(0);
  if (!self) return;
  LocalSaveData::TutorialData().SetTutorialPart(m_currentTutorialPart);
}
