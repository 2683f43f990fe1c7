#pragma once
// One owned card: its id and number of copies, and what is derived from them (the stored level,
// the copies the next level needs, the definition). The derived values are read anew each time
// from the registry, so they follow later deck sections and balance tables.

#include <optional>

#include "data/definitions.h"

namespace Game::Backend::DataModels {

class CardData {
 public:
  // Copies kept back from upgrades: only the copies beyond these count toward the next level.
  static constexpr int kKeptCopies = 4;

  CardData(int cardId, int cardAmount) : m_cardId(cardId), m_cardAmount(cardAmount) {}

  int CardID() const { return m_cardId; }
  int CardAmount() const { return m_cardAmount; }
  // The stored level (from 0) the deck model holds for this card.
  int Level() const;
  // Copies the next level needs: the card-upgrade table's copies at Level over the rarity's
  // divider, raised to a whole number. Nothing, with a logged error, when the definition, the
  // upgrade entry or a non-zero divider is missing.
  std::optional<int> RequiredAmount() const;
  // The card's definition; empty, with a logged error, when the catalogue has none.
  DefinitionHandle Model() const;
  int GetUpgradableCardAmount() const;

 private:
  int m_cardId;
  int m_cardAmount;
};

}  // namespace Game::Backend::DataModels
