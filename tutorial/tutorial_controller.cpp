#include "tutorial/tutorial_controller.h"

#include <algorithm>
#include <string>

#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/ui/root.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"
#include "tutorial/tutorial_scripts.h"

namespace {

// The first interface root of the scene on show; the hand goes under it and so goes with it.
engine::GameObject* SceneInterfaceRoot() {
  const engine::Scene& active = engine::SceneManager::GetActiveScene();
  for (ui::Root* root : ui::Root::list())
    if (root->gameObject().scene() == &active) return &root->gameObject();
  return nullptr;
}

}  // namespace

void TutorialController::Init() {
  Modals::SetHasInitTutorial(true);
  int part = LocalSaveData::TutorialData().TutorialPart();
  // Earlier builds saved the part after the last one when the arena was tapped on the closing
  // screen; such a player has still to be told the tutorial is over, so the closing replays.
  if (part > kLastPart) {
    engine::Log::Warning("The saved tutorial part " + std::to_string(part) + " is past the last one: part " +
                         std::to_string(kLastPart + 1) + " runs again");
    part = kLastPart;
  }
  m_currentTutorialPart = part;
  engine::Log::Info("Tutorial part " + std::to_string(m_currentTutorialPart) + " starts at step 0");
  SetTutorialSteps(0);
}

void TutorialController::SetTutorialSteps(int steps) {
  mTutorialSteps = steps;
  // Every step starts with no hand shown; a script that wants it shows it again.
  if (auto* panel = m_handPanel.Get()) panel->SetActive(false);
  const int part = m_currentTutorialPart;
  const bool inRange = part >= 0 && part < kTotalParts;
  // Without the game's table (a world the composition root did not wire) no part is known to
  // lack its script, so none is skipped either.
  const TutorialScripts* scripts = engine::Service<TutorialScripts>::Find();
  if (!scripts)
    engine::Log::Error(std::string(TutorialScripts::kServiceName) + " is not in place: no part runs its script");
  bool scripted = false;
  engine::Handle<TutorialController> self(this);
  if (inRange && scripts) {
    // Copied: a script may change the table (or the step) while it runs.
    const auto script = scripts->parts[static_cast<std::size_t>(part)];
    scripted = static_cast<bool>(script);
    if (script) script(*this);
    if (!self) return;
  }
  // Read after the script: what it changed is what is reported.
  AnalyticsController::TrackTutorial(m_currentTutorialPart + 1, kTotalParts, mTutorialSteps + 1, m_totalSteps);
  if (scripts && inRange && !scripted && part != kLastPart) {
    engine::Log::Info("Tutorial part " + std::to_string(part + 1) + " has no script: the tutorial goes on to its end");
    m_currentTutorialPart = kLastPart;
    // Saved as any change of part is: the next start resumes at the end, and nothing that reads
    // the progress (the tutorial's battle room, for one) takes the player for one still in the
    // first parts.
    LocalSaveData::TutorialData().SetTutorialPart(kLastPart);
    SetTutorialSteps(0);
  }
}

void TutorialController::ChangeTutorialPart() {
  ++m_currentTutorialPart;
  engine::Handle<TutorialController> self(this);
  SetTutorialSteps(0);
  if (!self) return;
  // Only a tap on the closing screen, while the closing event has not come back, moves past the
  // last part; the progress stays at the last part so the next start closes the tutorial again.
  LocalSaveData::TutorialData().SetTutorialPart(std::min(m_currentTutorialPart, kLastPart));
}

// ---- the pointing hand -------------------------------------------------------------------------

void TutorialController::SetHandPosition(engine::Vector3 newPos, bool canAnimate, bool worldSpace,
                                         bool addWidgetSize) {
  if (auto* panel = m_handPanel.Get()) {
    panel->SetActive(true);
  } else {
    engine::GameObject* root = SceneInterfaceRoot();
    if (!root) {
      engine::Log::Error("The tutorial's hand has no interface to show in");
      return;
    }
    if (!handPanelTemplate)
      handPanelTemplate = engine::AssetRef<engine::GameObject>(engine::Resources::Load(kHandPanelTemplate));
    engine::GameObject* original = handPanelTemplate.Get();
    if (!original) return;  // the failed load is logged
    engine::GameObject& created = ui::Tools::AddChild(*root, *original);
    m_handPanel = &created;
    hand = created.transform().childCount() > 0 ? &created.transform().GetChild(0).gameObject() : nullptr;
    if (!hand) engine::Log::Error("The tutorial's hand panel has no hand");
  }
  engine::GameObject* h = hand.Get();
  if (!h) return;
  engine::Transform& t = h->transform();
  if (worldSpace)
    t.SetPosition(newPos);
  else
    t.localPosition = newPos;
  if (addWidgetSize)
    if (auto* widget = h->GetComponent<ui::Widget>()) {
      t.localPosition.x += static_cast<float>(widget->width());
      t.localPosition.y -= static_cast<float>(widget->height());
    }
  if (auto* rocking = h->GetComponent<ui::TweenRotation>()) rocking->SetEnabled(canAnimate);
}

void TutorialController::SetHandSwipeAnim(engine::Vector3 pos1, engine::Vector3 pos2, bool worldSpacePos1,
                                          bool worldSpacePos2, bool addWidgetSize) {
  SetHandPosition(pos1, false, worldSpacePos1, addWidgetSize);
  engine::GameObject* h = hand.Get();
  if (!h || !m_handPanel) return;
  auto& swipe = ui::TweenPosition::Begin(*h, 1.f, pos2, worldSpacePos2);
  swipe.style = ui::Tweener::Style::Loop;
  swipe.method = ui::Tweener::Method::EaseInOut;
}

void TutorialController::DeactivateTween() {
  if (engine::GameObject* h = hand.Get())
    if (auto* swipe = h->GetComponent<ui::TweenPosition>()) swipe->SetEnabled(false);
}
