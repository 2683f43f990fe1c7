#pragma once
// What the catalogue knows of a hero or card definition. The definitions themselves are battle
// components (HeroStats, CardModel) on the "Heroes" and "Cards" templates; the start-up road and
// the models reach them through these two faces, so the data layer never depends on the battle.

#include "platform/engine/object.h"

class HeroDefinition : public engine::Component {
 public:
  // The id the catalogue keys the definition by.
  virtual int HeroId() const = 0;
  // Asks the backend for the definition's current values; the reply overwrites them in place.
  virtual void Refresh() = 0;
};

class CardDefinition : public engine::Component {
 public:
  virtual int CardId() const = 0;
  // 0 Common, 1 Rare, 2 UltraRare, 3 Legendary.
  virtual int RarityValue() const = 0;
  // The player's stored level of the card, which the card's actions scale with.
  virtual void SetLevel(int level) = 0;
  virtual void Refresh() = 0;
};
