#pragma once
// The heading bar's layout, the one builder every meta screen uses: a bar along the top edge with
// the back button, the kingdom-level button with its level and bar, the profile button, the gold
// and diamond counters and the store button with its badge.
//
// Its parts carry these names under the bar ("Heading"): "BackButton", "KingdomLevelButton",
// "ProfileButton", "StoreButton", "StoreAlertIcon", "GoldLabel", "DiamondLabel", "LevelLabel",
// "LevelBar".

#include <string>

#include "platform/engine/object.h"

namespace shell {

// The panel depth of the bar: above its screen, below every popup of the popup service.
inline constexpr int kHeadingPanelDepth = 10;

// Builds the bar under `parent` (a screen's interface root) and returns its object, which carries
// the HeadingUI component. A screen with a back action of its own sets `btnBackCallback` on it.
engine::GameObject& BuildHeadingUI(engine::GameObject& parent);

// Puts the bar on the named screen after its builder ran, under the object the screen exposes as
// "Root" (the placeholder meta screens expose theirs).
void AddHeadingToScreen(const std::string& scene);

}  // namespace shell
