/*
 * Derives a card's level, upgrade cost and definition from its id by asking the deck model, the
 * balance tables and the definition lookup on each call.
 */
#include "data/models/card_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/local_game_data.h"
#include "platform/engine/log.h"

namespace Game::Backend::DataModels {

int CardData::Level() const { return LocalGameData::DeckData().GetCardLevelById(m_cardId); }

DefinitionHandle CardData::Model() const {
  auto found = FindCardDefinition(m_cardId);
  if (!found.definition) engine::Log::Error("CardData: no card definition for card " + std::to_string(m_cardId));
  return found.definition;
}

std::optional<int> CardData::RequiredAmount() const {
  const auto& lookup = DefinitionLookup::Get();
  std::optional<int> rarity = lookup.cardRarity ? lookup.cardRarity(m_cardId) : std::nullopt;
  if (!rarity) {
    engine::Log::Error("CardData: no card definition for card " + std::to_string(m_cardId));
    return std::nullopt;
  }
  const auto& meta = LocalGameData::MetaData();
  auto upgrade = meta.CardUpgradeAt(Level());
  if (!upgrade) return std::nullopt;
  auto divider = meta.CardAmountDividerAt(*rarity);
  if (!divider) return std::nullopt;
  // Both sides become floats first, since an integer division would drop the fraction before ceil
  // sees it: 10 copies over a divider of 4 give 2.5 and so 3, not 2.
  return static_cast<int>(std::ceil(static_cast<float>(upgrade->AmountNeeded) / static_cast<float>(*divider)));
}

int CardData::GetUpgradableCardAmount() const {
  // Of 10 copies 6 count; for 3 copies the -1 is lifted to 0. The upper bound never falls below 0,
  // because std::clamp is undefined when its bounds cross.
  return std::clamp(m_cardAmount - kKeptCopies, 0, std::max(m_cardAmount, 0));
}

}  // namespace Game::Backend::DataModels
