/*
 * Polls the Escape key on each Update and carries out the one action `returnType` selects.
 */
#include "foundation/kit/return_button.h"

#include "foundation/kit/panel_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

// Has to be set before Awake runs, as `persistent` is read only here.
void ReturnButton::Awake() {
  if (persistent) engine::Object::DontDestroyOnLoad(gameObject());
}

void ReturnButton::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  switch (returnType) {
    case ReturnType::Quit:
      engine::Application::Quit();
      break;
    case ReturnType::ChangeScene:
      // With the default "Menu", Escape in another scene loads Menu, and Escape in Menu quits.
      if (engine::SceneManager::GetActiveScene().name() != defaultReturnSceneName)
        engine::SceneManager::LoadScene(defaultReturnSceneName);
      else
        engine::Application::Quit();
      break;
    case ReturnType::PanelManager:
      if (!PanelManager::Return()) engine::Application::Quit();
      break;
    case ReturnType::Event:
      OnNativeReturn.Raise();
      break;
  }
}

}  // namespace com::qor::standards
