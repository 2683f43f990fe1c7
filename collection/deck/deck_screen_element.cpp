/*
 * Looks up the scene's manager on first use, then hands back the kept handle for as long as its
 * target lives.
 */
#include "collection/deck/deck_screen_element.h"

#include "collection/deck/deck_screen_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

DeckScreenManager* DeckScreenElement::manager() {
  if (auto* cached = _manager.Get()) return cached;
  _manager = engine::Object::FindObjectOfType<DeckScreenManager>();
  if (!_manager) engine::Log::Error(GetType().shortName + ": the scene has no DeckScreenManager");
  return _manager.Get();
}
