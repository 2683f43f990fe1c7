#pragma once
// The templates of the player-level popup, its row and the level-up popup, at the paths the popup
// service names (popup_templates::kKingdomLevel, kLevelUpFeedback).
//
// Parts by name: the level popup's "CloseButton", "LevelLabel", "ScrollView" and "Grid" (rows
// "Level30" to "Level1" once made); the level-up popup's "LevelUpPopup", "LevelLabel" and
// "OkButton".

namespace shell {

inline constexpr const char* kKingdomLevelItemTemplate = "PopupModals/KingdomLevelItem";

// Registers the three templates in the current world.
void RegisterLevelTemplates();

}  // namespace shell
