#pragma once
// Where the models find the hero and card definitions that owned heroes, caravan slots, owned
// cards and store offers point at. The composition root puts the lookups in place and the
// definition catalogue (loaded from the "Heroes" and "Cards" template folders) fills them; the
// models only ask.
//
// Until a catalogue is installed, ids are taken unchecked and the records carry no definition:
// the player's document can be parsed before any template is registered (tools, tests, the
// service's own checks), and the catalogue, once installed, decides which ids are unknown.

#include <functional>
#include <optional>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/services.h"

namespace Game::Backend::DataModels {

// A hero or card definition: a component of its template.
using DefinitionHandle = engine::Handle<engine::Component>;

struct DefinitionLookup {
  static constexpr const char* kServiceName = "DefinitionLookup";

  // The definition of an id, or an empty handle when the catalogue has none.
  std::function<DefinitionHandle(int heroId)> findHero;
  std::function<DefinitionHandle(int cardId)> findCard;
  // The rarity of a card definition: 0 Common, 1 Rare, 2 UltraRare, 3 Legendary.
  std::function<std::optional<int>(int cardId)> cardRarity;
  // Moves a card definition to a new stored level after an upgrade; false when the id is unknown.
  std::function<bool(int cardId, int level)> setCardLevel;

  engine::HookList Hooks() const {
    return {{"findHero", bool(findHero)}, {"findCard", bool(findCard)}, {"cardRarity", bool(cardRarity)},
            {"setCardLevel", bool(setCardLevel)}};
  }
  // The current world's lookups.
  static DefinitionLookup& Get() { return engine::Service<DefinitionLookup>::Get(); }
  bool HasHeroes() const { return static_cast<bool>(findHero); }
  bool HasCards() const { return static_cast<bool>(findCard); }
};

// The outcome of looking an id up: `known` is false only when an installed catalogue lacks it.
struct DefinitionResult {
  bool known = true;
  DefinitionHandle definition;
};
DefinitionResult FindHeroDefinition(int heroId);
DefinitionResult FindCardDefinition(int cardId);

}  // namespace Game::Backend::DataModels
