#pragma once
// Fire damage every second; ends when the hero moves to another slot.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Burn : public Condition {
 public:
  int duration = 0;
  int m_duration = 0;
  int damage = 0;

  void StartBurn();
  void StopBurn();
  void ConditionDestroyed();
  void Start() override;

 protected:
  void OnEnd() override;

 private:
  engine::Routine DoBurn();
};
