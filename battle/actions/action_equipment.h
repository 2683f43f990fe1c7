#pragma once
// Hands equipment items to the heroes of a target selection.

#include <string>
#include <vector>

#include "battle/actions/base_action.h"

enum class SpecialEquipmentRequirement { NONE = 0, EQUAL_TARGET_COMBO = 1 };

class ActionEquipment : public BaseAction {
 public:
  std::vector<std::string> equipment;  // names under "Equipments/"
  TargetType targetType = TargetType::FRONT;
  TeamType teamTarget = TeamType::ALLY;
  float delayBetweenEquipments = 0;
  bool destroyWhenDone = false;
  std::vector<SpecialEquipmentRequirement> specialRequirement;

  bool CheckSpecialRequirements() const;
  void DoAction(Slot* slot);
  void Awake() override;

 private:
  engine::Routine DoEquip(engine::Handle<Slot> targetSlot);
};
