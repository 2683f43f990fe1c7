/*
 * Resolves the manager lazily: a live cached handle is returned at once, while a failed search is
 * repeated and logged on the next call.
 */
#include "shell/main_screen/main_screen_element.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "shell/main_screen/main_screen_manager.h"

MainScreenManager* MainScreenElement::manager() {
  if (auto* cached = _manager.Get()) return cached;
  _manager = engine::Object::FindObjectOfType<MainScreenManager>();
  if (!_manager) engine::Log::Error(GetType().shortName + ": the scene has no MainScreenManager");
  return _manager.Get();
}
