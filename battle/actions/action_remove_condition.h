#pragma once
// Takes the conditions of given types off the heroes of a target selection.

#include <vector>

#include "battle/actions/base_action.h"

class ActionRemoveCondition : public BaseAction {
 public:
  std::vector<int> conditionsTypeIDs;
  TargetType targetType = TargetType::FRONT;
  TeamType teamTarget = TeamType::ENEMY;
  float delayBetweenConditions = 0;

  void DoAction(Slot* slot);
  void Awake() override;

 private:
  engine::Routine DoRemoveCondition(Run run);
};
