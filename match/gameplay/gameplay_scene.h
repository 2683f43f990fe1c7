#pragma once
// The battle scene "Gameplay": the twelve slots of the two grids with their partners, bars and
// highlights, the target and swap managers, the action-point meter, the match state machine with
// its clock labels, the battle effects and the floating-text pool, the hand of cards with the
// opponent's history and the faction's skill card. Later parts of the match (the table, the
// panels) are added to the same builder.
//
// The scene exposes (Scene::Expose) what later parts build on: "Root" (the interface root),
// "Board" (the grids, in board units), "TargetManager", "SwapManager", "ActionPoints",
// "MatchFSM", "BattleEffects", "BattleTexts", "Clock", "DeckManager" (the hand's manager; the hand's
// own objects are "Hand" with "CardSlot0" to "CardSlot4"), "FactionSkill" and "ExitButton".

#include <string>

namespace match {

// The board's unit of length, in interface pixels. The floating texts rise and are kept on the
// board in this unit; the slots cancel it, so heroes and effects on a slot work in pixels.
inline constexpr float kBoardUnit = 80.f;

// The meter's values on this scene: the fraction added per 0.1 s tick in the normal phase (a
// point every 2 s) and in overtime (a point a second), and the fraction the battle starts with
// (3 points, enough for a first card once the match begins).
inline constexpr float kActionPointsFreq = 0.005f;
inline constexpr float kFastModeFreq = 0.01f;
inline constexpr float kStartingActionPoints = 0.3f;
// How many floating texts can show at once.
inline constexpr int kDamagePoolAmount = 16;

// Builds the battle scene into the active scene (the builder registered for "Gameplay").
void BuildGameplay();

// Registers the battle's templates (conditions, equipment, effects, the hero network template)
// and the "Gameplay" and "GameplayHalloween" scenes in the current world. Call before the definition catalogue first loads.
void RegisterBattle(const std::string& contentFolder);

}  // namespace match
