#pragma once
// The battle scene "Gameplay": the twelve slots of the two grids with their partners, bars and
// highlights, the target and swap managers, the action-point meter, the match state machine with
// its clock labels, the battle effects and the floating-text pool. Later parts of the match (the
// hand, the table, the panels) are added to the same builder.

#include <string>

namespace match {

// Builds the battle scene into the active scene (the builder registered for "Gameplay").
void BuildGameplay();

// Registers the battle's templates (conditions, equipment, effects, the hero network template)
// and the "Gameplay" scene in the current world. Call before the definition catalogue first loads.
void RegisterBattle(const std::string& contentFolder);

}  // namespace match
