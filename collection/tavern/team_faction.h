#pragma once
// The faction a full hero team counts as, and the plates that let the player choose among tied
// factions. Groups of heroes of one faction are taken in order of first appearance over the team
// places, then by size, largest first; groups of equal size keep their first-appearance order.
//   - a largest group of 4 or more: that faction alone;
//   - a largest group of 3 or 2: one plate for every group of that size (3+3, 2+2+2, 2+2+1+1);
//   - six different factions: NEUTRAL alone.
// Plate 0 is the selected one and always shows the faction that is saved with the team.

#include <array>
#include <vector>

#include "foundation/faction.h"

namespace tavern {

struct TeamFaction {
  Faction current = Faction::NEUTRAL;
  std::vector<Faction> plates;  // plate 0 selected, the others not
};

TeamFaction CalculateTeamFaction(const std::array<Faction, 6>& team);

}  // namespace tavern
