#include "collection/tavern/tavern_element.h"

#include "collection/tavern/tavern_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

TavernManager* TavernElement::manager() {
  if (auto* cached = _manager.Get()) return cached;
  _manager = TavernManager::Find();
  if (!_manager) engine::Log::Error(GetType().shortName + ": the scene has no TavernManager");
  return _manager.Get();
}

TavernManager* TavernManager::Find() { return engine::Object::FindObjectOfType<TavernManager>(); }
