/*
 * Counts the six team places by faction, sorts the groups and reads the result off the largest.
 */
#include "collection/tavern/team_faction.h"

#include <algorithm>

namespace tavern {

TeamFaction CalculateTeamFaction(const std::array<Faction, 6>& team) {
  struct Group {
    Faction faction;
    int size;
  };
  std::vector<Group> groups;
  for (Faction f : team) {
    auto it = std::find_if(groups.begin(), groups.end(), [f](const Group& g) { return g.faction == f; });
    if (it == groups.end())
      groups.push_back({f, 1});
    else
      ++it->size;
  }
  // Stability keeps tied groups in first-appearance order: A,B,B,A,C,D gives A2, B2, C1, D1, so A
  // is current and the plates are A, B.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.size > b.size; });

  TeamFaction out;
  const int largest = groups.front().size;
  if (largest == 1) {
    out.current = Faction::NEUTRAL;
    out.plates = {Faction::NEUTRAL};
    return out;
  }
  out.current = groups.front().faction;
  if (largest >= 4) {
    out.plates = {out.current};
    return out;
  }
  for (const Group& g : groups)
    if (g.size == largest) out.plates.push_back(g.faction);
  return out;
}

}  // namespace tavern
