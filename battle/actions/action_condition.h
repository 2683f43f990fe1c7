#pragma once
// Puts status conditions on the heroes of a target selection.

#include <string>
#include <vector>

#include "battle/actions/base_action.h"

class ActionCondition : public BaseAction {
 public:
  std::vector<std::string> conditions;  // names under "Conditions/"
  TargetType targetType = TargetType::FRONT;
  TeamType teamTarget = TeamType::ENEMY;
  float delayBetweenConditions = 0;

  void DoAction(Slot* slot);
  void Awake() override;

 private:
  engine::Routine DoCondition(Run run);
};
