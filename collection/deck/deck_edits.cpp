/*
 * Compares decks position by position, with each one first brought to exactly ten ids by TenIds,
 * so decks of different stored lengths can be compared directly.
 */
#include "collection/deck/deck_edits.h"

#include <cstddef>

namespace deck_edits {

using Game::Backend::DataModels::DeckData;

// A deck stored as {4, 7} gives 4, 7 and eight empty positions.
std::vector<int> TenIds(const Deck& deck) {
  std::vector<int> ids(kDeckSize, DeckData::kEmptySlot);
  for (std::size_t i = 0; i < ids.size() && i < deck.deckCardsId.size(); ++i) ids[i] = deck.deckCardsId[i];
  return ids;
}

std::vector<Deck> Snapshot(const std::vector<Deck>& decks) {
  std::vector<Deck> copy;
  copy.reserve(decks.size());
  for (const Deck& deck : decks) copy.emplace_back(deck.DeckName, TenIds(deck));
  return copy;
}

std::vector<int> ChangedDecks(const std::vector<Deck>& decks, const std::vector<Deck>& reference) {
  std::vector<int> changed;
  // The editor edits only the decks it took a copy of.
  for (std::size_t d = 0; d < decks.size() && d < reference.size(); ++d)
    if (TenIds(decks[d]) != TenIds(reference[d])) changed.push_back(static_cast<int>(d));
  return changed;
}

// If the copy has 5 at position 2 of deck 0 and the edited deck has 9 there, the result holds {0,
// 2, 9}. An emptied position is listed too, with the empty id.
std::vector<Position> UnsentPositions(const std::vector<Deck>& edited, const std::vector<Deck>& reference) {
  std::vector<Position> unsent;
  for (std::size_t d = 0; d < edited.size() && d < reference.size(); ++d) {
    const std::vector<int> now = TenIds(edited[d]);
    const std::vector<int> before = TenIds(reference[d]);
    for (int p = 0; p < kDeckSize; ++p)
      if (now[static_cast<std::size_t>(p)] != before[static_cast<std::size_t>(p)])
        unsent.push_back({static_cast<int>(d), p, now[static_cast<std::size_t>(p)]});
  }
  return unsent;
}

}  // namespace deck_edits
