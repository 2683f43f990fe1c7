#include "tutorial/tutorial_manager.h"

void TutorialManager::Awake() {
  Singleton::Awake();
  if (!controller) {
    auto* existing = GetComponent<TutorialController>();
    controller = existing ? existing : &gameObject().AddComponent<TutorialController>();
  }
}
