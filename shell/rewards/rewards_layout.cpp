/*
 * Lays out the win-reward track as a tree of sprites and labels and stores its cards and labels in
 * the handler. The handler goes onto the root first, so the loop and the labels after it can fill
 * its fields as they are made.
 */
#include "shell/rewards/rewards_layout.h"

#include <string>

#include "shell/heading/layout_parts.h"
#include "shell/rewards/rewards_handler.h"

namespace shell {

using namespace layout;

namespace {

enum Depth { kBack = 0, kSlot = 1, kArt = 2, kText = 3 };
constexpr int kSlotWidth = 64;
constexpr float kSlotSpacing = 72;

}  // namespace

engine::GameObject& BuildRewardsTrack(engine::GameObject& parent, engine::Vector3 at) {
  auto& root = Child(parent, "RewardsTrack", at);
  auto& handler = root.AddComponent<RewardsHandler>();
  AddSprite(root, "TrackBack", "rewards_track", 620, 96, {}, kBack);
  for (int i = 0; i < RewardsHandler::kSlots; ++i) {
    // Centres the row on the root: 3.5 is the middle of indexes 0 to 7, so slot 0 lies at -252 and
    // slot 7 at 252, leaving 8 units between cards 64 wide.
    const float x = (static_cast<float>(i) - 3.5f) * kSlotSpacing;
    auto& slot = AddSprite(root, "RewardSlot" + std::to_string(i), "reward_slot", kSlotWidth, 80, {x, 0, 0}, kSlot);
    const bool diamonds = RewardsHandler::IsDiamondSlot(i);
    AddSprite(slot.gameObject(), "Icon", diamonds ? "Diamante" : "Moeda", 36, 36, {0, 12, 0}, kArt);
    auto& amount = AddLabel(slot.gameObject(), "AmountLabel", 18, kSlotWidth, {0, -24, 0}, kText);
    // Card and amount go in under the same index, which is what pairs them.
    handler.rewards[static_cast<std::size_t>(i)] = slot.gameObject();
    handler.rewardsLabels[static_cast<std::size_t>(i)] = amount;
  }
  handler.rewardTime = AddLabel(root, "RewardTimeLabel", 22, 120, {350, 0, 0}, kText);
  auto& name = AddLabel(root, "PlayerNameLabel", 24, 400, {0, 64, 0}, kText);
  // The player's name reads as typed, brackets and all.
  name.supportEncoding = false;
  handler.nameLabel = name;
  return root;
}

}  // namespace shell
