#pragma once
// Fire damage every second; ends when the hero moves to another slot.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Burn : public Condition {
 public:
  static constexpr int kTypeID = 3;  // CardEffects::Burn

  int duration = 0;
  int m_duration = 0;
  int damage = 0;

  void StartBurn();
  void StopBurn();
  // Takes the burn's start off doEffect and its end off the hero's swap.
  void ConditionDestroyed();
  void Start() override;

  // One tick's damage: floor(floor(levelModifier x damage) x resistance), in single precision.
  static int TickDamage(int damage, float levelModifier, float resistance);

 protected:
  void OnEnd() override;

 private:
  engine::Routine DoBurn();
};
