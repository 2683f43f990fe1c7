#pragma once
// The factions a hero team fights for, named on the wire by their member names.

#include <optional>
#include <string_view>

namespace Game::Backend::DataModels {

enum class Faction { YELLOW = 0, RED = 1, GREEN = 2, PURPLE = 3, BLUE = 4, NEUTRAL = 5 };

// The member of that exact name (case counts), or nothing.
std::optional<Faction> FactionFromName(std::string_view name);
std::string_view FactionName(Faction faction);

}  // namespace Game::Backend::DataModels
