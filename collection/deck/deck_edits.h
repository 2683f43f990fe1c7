#pragma once
// What the deck editor compares: the decks as the player has edited them against the copy taken
// when the screen opened. A deck is ten positions; a deck the backend sent shorter reads as empty
// past its end, and one sent longer is read up to its tenth position.

#include <vector>

#include "data/models/deck_data.h"

namespace deck_edits {

using Deck = Game::Backend::DataModels::DeckData::Deck;

inline constexpr int kDeckSize = 10;

// The ten ids of a deck in position order, -1 for an empty position.
std::vector<int> TenIds(const Deck& deck);
// The copy of every deck's name and ten ids.
std::vector<Deck> Snapshot(const std::vector<Deck>& decks);
// The indexes of the decks with a position that differs from the same position of the copy.
std::vector<int> ChangedDecks(const std::vector<Deck>& decks, const std::vector<Deck>& reference);

struct Position {
  int deck = 0;
  int position = 0;
  int cardId = 0;
  friend bool operator==(const Position&, const Position&) = default;
};
// The positions of `edited` that differ from the copy: the player's edits not yet sent.
std::vector<Position> UnsentPositions(const std::vector<Deck>& edited, const std::vector<Deck>& reference);

}  // namespace deck_edits
