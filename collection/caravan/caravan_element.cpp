/*
 * Finds the scene's manager by type on first use and keeps it in an untyped handle, so each later
 * call casts it back before returning it.
 */
#include "collection/caravan/caravan_element.h"

#include "collection/caravan/caravan_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

CaravanManager* CaravanElement::manager() {
  if (auto* cached = engine::ComponentCast<CaravanManager>(_manager.Get())) return cached;
  CaravanManager* found = CaravanManager::Find();
  _manager = found;
  if (!found) engine::Log::Error(GetType().shortName + ": the scene has no CaravanManager");
  return found;
}

CaravanManager* CaravanManager::Find() { return engine::Object::FindObjectOfType<CaravanManager>(); }
