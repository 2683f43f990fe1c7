/*
 * Turns the catalogue's optional lookup hooks into a result that separates an unchecked id from an
 * unknown one.
 */
#include "data/definitions.h"

#include "platform/engine/world.h"

namespace Game::Backend::DataModels {

DefinitionResult FindHeroDefinition(int heroId) {
  const auto& lookup = DefinitionLookup::Get();
  // The default result has known true and an empty handle, so known alone does not promise a
  // definition.
  if (!lookup.findHero) return {};
  DefinitionResult r;
  r.definition = lookup.findHero(heroId);
  r.known = static_cast<bool>(r.definition);
  return r;
}

DefinitionResult FindCardDefinition(int cardId) {
  const auto& lookup = DefinitionLookup::Get();
  if (!lookup.findCard) return {};
  DefinitionResult r;
  r.definition = lookup.findCard(cardId);
  r.known = static_cast<bool>(r.definition);
  return r;
}

}  // namespace Game::Backend::DataModels
