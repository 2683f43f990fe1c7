#pragma once
// Poison damage every second; stays through swaps.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Poison : public Condition {
 public:
  int duration = 0;
  int m_duration = 0;
  int damage = 0;

  void StartPoison();
  void Start() override;

 private:
  engine::Routine DoPoison();
};
