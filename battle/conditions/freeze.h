#pragma once
// Freezes the hero for a number of seconds: its attack progress stands still and the player
// cannot swap it. Damage or death breaks it at once.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Freeze : public Condition {
 public:
  int duration = 0;
  int m_duration = 0;

  void StartFreeze();
  void DestroyFreeze();
  void Start() override;

 protected:
  void OnEnd() override;

 private:
  engine::Routine DoFreeze();
};
