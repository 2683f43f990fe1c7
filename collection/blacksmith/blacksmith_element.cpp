/*
 * Finds the scene's manager on first use and keeps a handle to it, searching again only when that
 * handle yields nothing.
 */
#include "collection/blacksmith/blacksmith_element.h"

#include "collection/blacksmith/blacksmith_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

BlacksmithManager* BlacksmithElement::manager() {
  if (auto* cached = engine::ComponentCast<BlacksmithManager>(_manager.Get())) return cached;
  BlacksmithManager* found = BlacksmithManager::Find();
  // A failed search stores null, so the next call searches again.
  _manager = found;
  if (!found) engine::Log::Error(GetType().shortName + ": the scene has no BlacksmithManager");
  return found;
}

BlacksmithManager* BlacksmithManager::Find() { return engine::Object::FindObjectOfType<BlacksmithManager>(); }
