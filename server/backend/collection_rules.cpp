/*
 * Holds the rules for decks and hero teams as plain functions without state. DeckProblem and
 * TeamProblem return the first reason for refusal as text, or nothing when the value is well
 * formed. DeckSectionInShape brings a stored section up to the current size, and OfferedFactions
 * works out which factions a team may carry.
 */
#include "server/backend/collection_rules.h"

#include <algorithm>
#include <map>

namespace server::collection {

using backend::Json;

bool IsFaction(std::string_view name) {
  return std::find(std::begin(kFactions), std::end(kFactions), name) != std::end(kFactions);
}

Json DeckSectionInShape(Json deck) {
  // The shape is tested before anything is indexed, so a section without a list of decks comes
  // back unchanged.
  if (!deck.is_object() || !deck.contains("decks") || !deck["decks"].is_array()) return deck;
  Json& decks = deck["decks"];
  for (Json& d : decks) {
    if (!d.is_object() || !d.contains("cardData") || !d["cardData"].is_array()) continue;
    // A longer list is not an older shape but a broken one: it is left for the handlers to refuse
    // rather than cut, which would lose what it holds.
    while (d["cardData"].size() < static_cast<std::size_t>(kDeckPositions)) d["cardData"].push_back(kEmptyPosition);
  }
  while (decks.size() < static_cast<std::size_t>(kDeckCount)) {
    // The number is taken from the current count plus one: a section with three decks gains "Deck
    // 4", "Deck 5" and "Deck 6". A section with more than six keeps them.
    const std::string name = "Deck " + std::to_string(decks.size() + 1);
    decks.push_back({{"name", name}, {"cardData", Json(std::vector<std::int64_t>(kDeckPositions, kEmptyPosition))}});
  }
  return deck;
}

std::optional<std::string> DeckProblem(const Json& allCards, const std::vector<std::int64_t>& positions,
                                       bool complete) {
  if (positions.size() != static_cast<std::size_t>(kDeckPositions))
    return "a deck holds " + std::to_string(kDeckPositions) + " positions, not " + std::to_string(positions.size());
  // Several entries for the same card add up, so two entries of 2 copies allow 4. Entries without
  // a whole id and amount are ignored.
  std::map<std::int64_t, std::int64_t> owned;
  if (allCards.is_array())
    for (const Json& c : allCards)
      if (c.is_object() && c.value("cardID", Json()).is_number_integer() && c.value("amount", Json()).is_number_integer())
        owned[c["cardID"].get<std::int64_t>()] += c["amount"].get<std::int64_t>();
  std::map<std::int64_t, std::int64_t> used;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const std::int64_t id = positions[i];
    if (id == kEmptyPosition) {
      if (complete) return "position " + std::to_string(i) + " is empty";
      continue;
    }
    auto it = owned.find(id);
    if (it == owned.end() || it->second <= 0) return "card " + std::to_string(id) + " is not one of the player's cards";
    const std::int64_t count = ++used[id];
    // Ownership is tested before the general limit. With 3 copies owned, the fourth use is refused
    // for want of a copy; with 9 owned, the fifth is refused by the limit of four.
    if (count > it->second)
      return "card " + std::to_string(id) + " stands " + std::to_string(count) + " times; the player owns " +
             std::to_string(it->second);
    if (count > kMostCopiesInADeck)
      return "card " + std::to_string(id) + " stands more than " + std::to_string(kMostCopiesInADeck) + " times";
  }
  return std::nullopt;
}

std::vector<std::string> OfferedFactions(const std::vector<std::string>& teamFactions) {
  // Groups in order of first appearance, as the plates list them.
  std::vector<std::pair<std::string, int>> groups;
  for (const std::string& f : teamFactions) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == f; });
    if (it == groups.end()) groups.emplace_back(f, 1);
    else ++it->second;
  }
  if (groups.size() == teamFactions.size() && groups.size() == static_cast<std::size_t>(kTeamSize))
    return {std::string(kNeutral)};
  // A tie offers several factions: RED, RED, BLUE, BLUE, GREEN, YELLOW has a largest group of 2
  // and gives RED and BLUE, in that order.
  int largest = 0;
  for (auto& g : groups) largest = std::max(largest, g.second);
  std::vector<std::string> out;
  for (auto& g : groups)
    if (g.second == largest) out.push_back(g.first);
  return out;
}

std::optional<std::string> TeamProblem(const std::vector<std::int64_t>& selected, std::size_t heroCount) {
  if (selected.size() != static_cast<std::size_t>(kTeamSize))
    return "a team holds " + std::to_string(kTeamSize) + " places, not " + std::to_string(selected.size());
  for (std::size_t i = 0; i < selected.size(); ++i) {
    const std::int64_t index = selected[i];
    if (index == kEmptyPlace) continue;
    // A negative index other than the empty mark is refused first, which keeps the unsigned
    // comparison after it meaningful.
    if (index < 0 || static_cast<std::uint64_t>(index) >= heroCount)
      return "place " + std::to_string(i) + " names hero index " + std::to_string(index) + "; the player owns " +
             std::to_string(heroCount) + " heroes";
    // The search covers just the places before this one, so a repeated hero is reported at its
    // second place. Empty places were skipped above and may repeat.
    if (std::find(selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(i), index) !=
        selected.begin() + static_cast<std::ptrdiff_t>(i))
      return "hero index " + std::to_string(index) + " stands in two places";
  }
  return std::nullopt;
}

}  // namespace server::collection
