/*
 * Looks up the scene's TavernManager on first use, keeps it in a handle, and searches again once
 * that handle no longer yields a live manager.
 */
#include "collection/tavern/tavern_element.h"

#include "collection/tavern/tavern_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

TavernManager* TavernElement::manager() {
  if (auto* cached = engine::ComponentCast<TavernManager>(_manager.Get())) return cached;
  TavernManager* found = TavernManager::Find();
  _manager = found;
  if (!found) engine::Log::Error(GetType().shortName + ": the scene has no TavernManager");
  return found;
}

TavernManager* TavernManager::Find() { return engine::Object::FindObjectOfType<TavernManager>(); }
