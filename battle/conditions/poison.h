#pragma once
// Poison damage every second; stays through swaps and past the hero's death.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Poison : public Condition {
 public:
  static constexpr int kTypeID = 1;  // CardEffects::POISON

  int duration = 0;
  int m_duration = 0;
  int damage = 0;

  void StartPoison();
  void Start() override;

  // One tick's damage: floor(resistance x damage x levelModifier), multiplied in that order in
  // single precision.
  static int TickDamage(int damage, float levelModifier, float resistance);

 private:
  engine::Routine DoPoison();
};
