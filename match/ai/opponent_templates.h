#pragma once
// The computer opponents as content: one file per template under the content folder's
// "opponents/", each with its difficulty, pauses, items, teams (faction, six hero ids, a deck of
// card ids), card anchors and names. The backend service reads the same files.

#include <string>
#include <vector>

namespace match {

inline constexpr const char* kOpponentVeryEasy = "IA_Player_VeryEasy";
inline constexpr const char* kOpponentEasy = "IA_Player_Easy";
inline constexpr const char* kOpponentMedium = "IA_Player_Medium";
inline constexpr const char* kOpponentHard = "IA_Player_Hard";
inline constexpr const char* kOpponentTutorial1 = "IA_Player_Tutorial1";
inline constexpr const char* kOpponentTutorial2 = "IA_Player_Tutorial2";
inline constexpr const char* kOpponentHalloween = "IA_Player_Halloween";

// The ranked fallback's template for a player's rank.
const char* OpponentForRank(int rank);

// Registers every opponent template found in `contentFolder`/opponents; a malformed file is
// logged and registers nothing. Returns the names registered.
//
// The card templates a deck names ("Cards/Card{id}") are looked up when the opponent's template
// is first loaded, so the definitions may be registered after this; a card that is not
// registered by then is left out of the deck, with a logged error.
std::vector<std::string> RegisterOpponentTemplates(const std::string& contentFolder);

// The name of a card anchor of an opponent's template, under its "Cards" child.
std::string CardSlotName(int index);

}  // namespace match
