#pragma once
// Moves a hero forward in its column: a back-row hero changes places with the hero in front.

#include "battle/actions/base_action.h"

class ActionSlot : public BaseAction {
 public:
  enum class ActionSlotType { SWAP_SINGLE = 0, SWAP_SINGLE_RANDOM, SWAP_ALL_RANDOM };
  enum class SwipeDirection { TO_FRONT = 0, TO_BACK, TO_RIGHT, TO_LEFT, RANDOM };

  // Only SWAP_SINGLE with TO_FRONT moves a hero; every other type and direction moves nothing.
  ActionSlotType type = ActionSlotType::SWAP_SINGLE;
  SwipeDirection direction = SwipeDirection::TO_FRONT;
  // Kept with the action; the move goes by the chain's slot alone.
  TargetType targetType = TargetType::SELF;
  TeamType teamTarget = TeamType::ALLY;

  void DoAction(Slot* slot);
  void Awake() override;

 private:
  engine::Routine DoSlotAction(Run run);
};

template <>
struct EnumNames<ActionSlot::ActionSlotType> {
  static constexpr auto names = std::to_array<std::string_view>({"SWAP_SINGLE", "SWAP_SINGLE_RANDOM", "SWAP_ALL_RANDOM"});
};
template <>
struct EnumNames<ActionSlot::SwipeDirection> {
  static constexpr auto names =
      std::to_array<std::string_view>({"TO_FRONT", "TO_BACK", "TO_RIGHT", "TO_LEFT", "RANDOM"});
};
