/*
 * Gives the manager its controller on waking and looks it up for callers.
 */
#include "tutorial/tutorial_manager.h"

TutorialController* TutorialManager::RunningController() {
  auto* manager = engine::Object::FindObjectOfType<TutorialManager>();
  return manager ? manager->controller.Get() : nullptr;
}

void TutorialManager::Awake() {
  Singleton::Awake();
  if (!controller) {
    // One already on the object is reused, keeping its step state.
    auto* existing = GetComponent<TutorialController>();
    controller = existing ? existing : &gameObject().AddComponent<TutorialController>();
  }
}
