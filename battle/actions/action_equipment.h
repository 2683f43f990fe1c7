#pragma once
// Hands equipment items to the heroes of a target selection, one item after another.

#include <string>
#include <vector>

#include "battle/actions/base_action.h"

enum class SpecialEquipmentRequirement { NONE = 0, EQUAL_TARGET_COMBO = 1 };

template <>
struct EnumNames<SpecialEquipmentRequirement> {
  static constexpr auto names = std::to_array<std::string_view>({"NONE", "EQUAL_TARGET_COMBO"});
};

class ActionEquipment : public BaseAction {
 public:
  std::vector<std::string> equipment;  // names under "Equipments/"
  TargetType targetType = TargetType::FRONT;
  TeamType teamTarget = TeamType::ALLY;
  float delayBetweenEquipments = 0;
  bool destroyWhenDone = false;
  std::vector<SpecialEquipmentRequirement> specialRequirement;

  // Whether the items may be handed out on targetSlot: the first EQUAL_TARGET_COMBO entry asks
  // for a living hero of the same id on another slot of that slot's team; without one it holds.
  bool CheckSpecialRequirements() const;
  void DoAction(Slot* slot);
  void Awake() override;

 private:
  bool RequirementsHoldOn(const Slot* slot) const;
  engine::Routine DoEquip(Run run);
};
