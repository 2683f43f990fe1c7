#pragma once
// The win-reward track's layout: eight slots "RewardSlot0" to "RewardSlot7", each a card with its
// currency icon ("Icon") and amount ("AmountLabel"), the countdown "RewardTimeLabel" and the
// player's name "PlayerNameLabel", under one object "RewardsTrack" with the RewardsHandler.

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace shell {

engine::GameObject& BuildRewardsTrack(engine::GameObject& parent, engine::Vector3 at);

}  // namespace shell
