/*
 * Turns faction names into enum values and back through one table.
 */
#include "data/models/faction.h"

#include <array>

namespace Game::Backend::DataModels {
namespace {
// A name's index is cast to and from Faction, so this order must match the enum's values.
constexpr std::array<std::string_view, 6> kNames = {"YELLOW", "RED", "GREEN", "PURPLE", "BLUE", "NEUTRAL"};
}

std::optional<Faction> FactionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Faction>(i);
  return std::nullopt;
}

std::string_view FactionName(Faction faction) {
  const auto i = static_cast<std::size_t>(faction);
  // A value outside the table gives an empty view instead of a read past its end.
  return i < kNames.size() ? kNames[i] : std::string_view();
}

}  // namespace Game::Backend::DataModels
