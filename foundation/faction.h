#pragma once
// The factions a hero team fights for. One definition for every layer: analytics names its
// events after the members, the player's document and the definitions name them on the wire.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

enum class Faction { YELLOW = 0, RED = 1, GREEN = 2, PURPLE = 3, BLUE = 4, NEUTRAL = 5 };

namespace faction_detail {
inline constexpr std::array<std::string_view, 6> kNames = {"YELLOW", "RED", "GREEN", "PURPLE", "BLUE", "NEUTRAL"};
}

// The member of that exact name (case counts), or nothing.
inline std::optional<Faction> FactionFromName(std::string_view name) {
  for (std::size_t i = 0; i < faction_detail::kNames.size(); ++i)
    if (faction_detail::kNames[i] == name) return static_cast<Faction>(i);
  return std::nullopt;
}

// The member's name; empty for a value outside the enumeration.
inline std::string_view FactionName(Faction faction) {
  const auto i = static_cast<std::size_t>(faction);
  return i < faction_detail::kNames.size() ? faction_detail::kNames[i] : std::string_view();
}
