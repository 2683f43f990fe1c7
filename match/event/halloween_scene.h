#pragma once
// The special event's battle scene "GameplayHalloween": the "Gameplay" scene (board, hand, arena
// parts, table, results) with the event's battle on top: `HalloweenBattle`, the overlay that
// holds the player's hands off the board until the pre-match is under way, the running score,
// and the results' score panel with its video and close buttons. The arena panel stays hidden:
// the battle starts at once in the one-player room made before the scene loads.
//
// The scene exposes, besides the "Gameplay" names: "HalloweenBattle", "BlockHelper",
// "ScoreLabel", "ScorePanel", "ScoreVideoButton", "ScoreCloseButton".

namespace match {

// Builds the event's battle scene into the active scene.
void BuildGameplayHalloween();

// Registers the "GameplayHalloween" scene in the current world (with the battle's templates).
void RegisterHalloweenScene();

}  // namespace match
