/*
 * Tracks the scene on show and carries the tutorial's last part through to its closing request.
 * While the component is enabled, a scene-loaded listener refreshes the scene name and the hooks
 * that the last part uses. CheckTutorialPart11 does the work of one step per call, and the move to
 * the next step comes from outside it: first from the main screen's start, then from the popup's
 * confirmation.
 */
#include "tutorial/scripts/tutorial_ui.h"

#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "platform/backend/event_keys.h"
#include "platform/backend/request.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/realtime/network.h"
#include "startup/scene_loader.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_manager.h"

using Game::Backend::LocalGameData;

namespace {

// The heading bar of the scene on show: the active component whose type is named "HeadingUI".
engine::Component* FindHeadingUI(const engine::Scene& scene) {
  for (engine::Component* c : engine::Object::FindComponents(
           [](const engine::Component& c) { return c.GetType().shortName == "HeadingUI"; }))
    if (c->gameObject().scene() == &scene) return c;
  // With no bar in this scene the result is null, even if another scene has one.
  return nullptr;
}

}  // namespace

TutorialController* TutorialUI::Controller() {
  TutorialManager* m = manager();
  return m ? m->controller.Get() : nullptr;
}

void TutorialUI::OnEnable() {
  // The listener holds a handle instead of this, so a call after the component is gone does
  // nothing.
  engine::Handle<TutorialUI> self(this);
  m_sceneLoadedId = engine::SceneManager::sceneLoaded().Add([self](engine::Scene& scene) {
    if (auto* me = self.Get()) me->OnSceneLoaded(scene);
  });
}

void TutorialUI::OnDisable() {
  engine::SceneManager::sceneLoaded().Remove(m_sceneLoadedId);
  m_sceneLoadedId = 0;
}

void TutorialUI::OnSceneLoaded(engine::Scene& scene) {
  currentSceneName = scene.name();
  if (currentSceneName == SceneLoader::sceneMainScreen && !mainScreen)
    mainScreen = engine::Object::FindObjectOfType<TutorialMainScreenHandler>();
  // Replaced on every load, unlike mainScreen, so a bar from the previous scene is never kept.
  headingUI = FindHeadingUI(scene);
}

void TutorialUI::GetTutorialMainScreen() {
  if (mainScreen) return;
  // An empty name means the listener has heard no load yet; the main screen may have been up
  // before it was added.
  if (currentSceneName.empty() || currentSceneName == SceneLoader::sceneMainScreen)
    mainScreen = engine::Object::FindObjectOfType<TutorialMainScreenHandler>();
}

engine::Routine TutorialUI::TutorialPart2() { co_return; }
engine::Routine TutorialUI::TutorialPart4() { co_return; }
engine::Routine TutorialUI::TutorialPart6() { co_return; }
engine::Routine TutorialUI::TutorialPart7() { co_return; }
engine::Routine TutorialUI::TutorialPart8() { co_return; }
engine::Routine TutorialUI::TutorialPart9() { co_return; }

void TutorialUI::CheckTutorialPart11() {
  TutorialController* controller = Controller();
  if (!controller) {
    engine::Log::Error("The tutorial's last part has no controller to run under");
    return;
  }
  // Set before the step's work because the controller reports progress once the script returns:
  // step 0 goes out as step 1 of 3.
  controller->SetTotalSteps(kLastPartSteps);
  GetTutorialMainScreen();
  switch (controller->TutorialSteps()) {
    case 0:
      // Nothing here moves to step 1. TutorialMainScreenHandler::Start does that when the screen
      // starts, and only while the HasInitTutorial flag is still set.
      SceneLoader::Load(SceneLoader::sceneMainScreen);
      break;
    case 1: {
      LocalGameData::CurrencyData().Refresh();
      if (auto* screen = mainScreen.Get()) screen->Init();
      // The popup's callback runs after this function has returned, so it checks through a handle
      // that the controller still exists.
      engine::Handle<TutorialController> tutorial(controller);
      Modals::ShowTutorialPopup(
          [tutorial] {
            if (auto* c = tutorial.Get()) c->Step();
          },
          King::Happy, LangKeys::TutorialPart_E1, LangKeys::Ok);
      break;
    }
    case 2:
      // Cleared before the request is answered, so from here on a start of the main screen no
      // longer steps the tutorial.
      Modals::SetHasInitTutorial(false);
      if (auto* screen = mainScreen.Get()) screen->OpenLogin();
      if (auto* heading = headingUI.Get()) {
        const engine::Value unlock(true);
        if (!heading->CallMethod("ActivateButtons", std::span<const engine::Value>(&unlock, 1)))
          engine::Log::Warning("The heading bar takes no ActivateButtons(bool)");
      }
      FinishTutorialRequest();
      break;
    default:
      break;
  }
}

void TutorialUI::FinishTutorialRequest() {
  // The tutorial's battles ran in a room of their own; the arena searches from the lobby anew.
  if (realtime::Network::insideLobby()) realtime::Network::LeaveLobby();
  if (realtime::Network::inRoom()) realtime::Network::LeaveRoom();
  TutorialManager* m = manager();
  // The reply may come after the manager has gone, so the callback keeps only this handle and uses
  // nothing of the component.
  engine::Handle<engine::GameObject> managerObject(m ? &m->gameObject() : nullptr);
  backend::EventRequest(backend::events::kFinishTutorial).Send([managerObject](const backend::Reply& reply) {
    if (reply.hasErrors) {
      // The player stays in the first play: the next start (or Loading visit) closes it again.
      engine::Log::Error("The tutorial's end was refused: " + reply.text);
      return;
    }
    if (!LocalGameData::GeneralData().FromBackendData("general", reply.scriptData)) {
      engine::Log::Error("The reply to the tutorial's end carries no readable player section");
      return;
    }
    // Reached only once the player section has been read. Destroying the manager's object takes
    // the controller and this component with it, so it comes last.
    if (auto* go = managerObject.Get()) engine::Object::Destroy(go);
  });
}
