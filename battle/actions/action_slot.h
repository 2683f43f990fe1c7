#pragma once
// Moves a hero forward in its column.

#include "battle/actions/base_action.h"

class ActionSlot : public BaseAction {
 public:
  enum class ActionSlotType { SWAP_SINGLE = 0, SWAP_SINGLE_RANDOM, SWAP_ALL_RANDOM };
  enum class SwipeDirection { TO_FRONT = 0, TO_BACK, TO_RIGHT, TO_LEFT, RANDOM };

  ActionSlotType type = ActionSlotType::SWAP_SINGLE;
  SwipeDirection direction = SwipeDirection::TO_FRONT;
  TargetType targetType = TargetType::SELF;
  TeamType teamTarget = TeamType::ALLY;

  void DoAction(Slot* slot);
  void Awake() override;

 private:
  engine::Routine DoSlotAction(engine::Handle<Slot> targetSlot);
};
