#pragma once
// The special event popup's template, registered at "PopupModals/PopupEvent" where the popup
// service looks for it: the backdrop, the sliding body with the next reward (its gold, diamonds,
// card pack or hero card), the progress bar, the best score, the fight button with its fight and
// countdown faces, the finished mark, the room's loading overlay and the reveal panel; with a
// reveal burst and a glow colour per rarity and the burst played on the reward after a collection.
//
// The popup object exposes its parts by name under its root: "FightButton", "RewardItem",
// "CloseButton", "CardBack", "CloseCollectButton", "LoadingPopup".

#include <array>

#include "platform/engine/math.h"

namespace match {

inline constexpr const char* kEventFeedbackTemplate = "EventPopup/CollectFeedback";
// The reveal bursts, by rarity (common, rare, ultra rare, legendary).
inline constexpr std::array<const char*, 4> kEventRevealBurstTemplates = {
    "EventPopup/RevealBurstCommon", "EventPopup/RevealBurstRare", "EventPopup/RevealBurstUltraRare",
    "EventPopup/RevealBurstLegendary"};
// The glow behind a revealed card or hero, by rarity.
inline constexpr std::array<engine::Color, 4> kEventGlowColors = {{
    {0.85f, 0.85f, 0.85f, 1.f},
    {0.3f, 0.6f, 1.f, 1.f},
    {0.7f, 0.35f, 0.95f, 1.f},
    {1.f, 0.75f, 0.15f, 1.f},
}};

// Registers the popup's template and its bursts in the current world. The card widget templates
// must be registered first: the popup holds a hero card and a card tile made from them.
void RegisterEventPopupTemplate();

}  // namespace match
