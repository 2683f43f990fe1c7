#pragma once
// What makes a deck and a hero team well formed, shared by the collection's handlers, the
// content checks of the new-player document and the store's read of an older deck section.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"

namespace server::collection {

inline constexpr int kDeckCount = 6;
inline constexpr int kDeckPositions = 10;
inline constexpr std::int64_t kEmptyPosition = -1;
// However many copies are owned, a deck holds at most this many of one card: the editor shows at
// most four tiles per card.
inline constexpr std::int64_t kMostCopiesInADeck = 4;
inline constexpr int kTeamSize = 6;
inline constexpr std::int64_t kEmptyPlace = -1;

// The faction members in the order of their values; they travel by name.
inline constexpr std::string_view kFactions[] = {"YELLOW", "RED", "GREEN", "PURPLE", "BLUE", "NEUTRAL"};
inline constexpr std::string_view kNeutral = "NEUTRAL";
bool IsFaction(std::string_view name);

// The deck section as this version's clients and handlers rely on it: six decks of ten positions.
// Sections written before held fewer decks of nine; their decks are padded with empty positions
// and the missing decks added empty ("Deck 4" …), so nothing stored is lost. A section that is
// not a record with a list of decks is left as it is, for the handlers to refuse.
backend::Json DeckSectionInShape(backend::Json deck);

// Why `positions` is not a deck of the player's cards (`allCards` of the deck section); nothing
// when it is. Each position is -1 or an owned card, and no card stands more often than its copies
// nor more than four times. `complete`: no position may be empty.
std::optional<std::string> DeckProblem(const backend::Json& allCards, const std::vector<std::int64_t>& positions,
                                       bool complete);

// The factions a full team may be saved with, given its six heroes' factions: those of its largest
// groups, or only NEUTRAL when all six differ (the tavern's plates offer exactly these).
std::vector<std::string> OfferedFactions(const std::vector<std::string>& teamFactions);

// Why `selected` is not a team of the player's heroes (`heroCount` owned); nothing when it is:
// six places, each -1 or an index of an owned hero, none twice.
std::optional<std::string> TeamProblem(const std::vector<std::int64_t>& selected, std::size_t heroCount);

}  // namespace server::collection
