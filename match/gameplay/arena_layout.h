#pragma once
// The arena and the match flow on the battle scene: the arena panel with the fight, back,
// edit-cards and edit-team buttons and the player's faction, the searching popup, the opponent's
// name with eleven rank badges, the battle backgrounds and the camera rig, the versus banner,
// the duel and timeout banners, the opponent-left warning, the three result panels with ten coins
// each, the emoji box, and the components that run them: the ranked search, the matchmaking
// screen, the battle table, the results panel, the versus banner and the emojis.
//
// The scene exposes, besides the board's names: "MatchmakingPanel", "FightButton", "SearchPopup",
// "BackButton", "EditCardButton", "EditTeamButton", "OpponentInfo", "SimpleMatchMaker",
// "TableController", "VictoryShowdown", "PreMatch", "EmojiHandler", "EmojiButton".

#include <array>

#include "platform/engine/math.h"

namespace match {

// The camera rig's state played when the match is set up.
inline constexpr const char* kStartMatchCamera = "StartMatchCamera";
inline constexpr int kBattleBackgrounds = 3;

// One colour per faction, in the enumeration's order (yellow, red, green, purple, blue, neutral).
inline constexpr std::array<engine::Color, 6> kFactionColors = {{
    {1.f, 0.82f, 0.22f, 1.f},
    {0.9f, 0.25f, 0.2f, 1.f},
    {0.3f, 0.78f, 0.34f, 1.f},
    {0.62f, 0.36f, 0.86f, 1.f},
    {0.28f, 0.55f, 0.95f, 1.f},
    {0.7f, 0.7f, 0.7f, 1.f},
}};

// What the "Gameplay" builder adds in this world. The battle rules' own tests run the bare board
// without the arena, which would otherwise connect, search and seat participants of its own.
struct GameplayOptions {
  bool withArena = true;
  static GameplayOptions& Get();
};

// Adds the arena and the match flow to the scene being built, when the world's options ask for
// it. Called last by BuildGameplay, after the board and the hand exist.
void BuildArena();

}  // namespace match
