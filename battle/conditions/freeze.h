#pragma once
// Freezes the hero for a number of seconds: its attack progress stands still and the player
// cannot swap it. Damage or death breaks it at once, and so does a removal: however it ends, the
// hero thaws and the freeze lets go of the hero's events.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Freeze : public Condition {
 public:
  static constexpr int kTypeID = 2;  // CardEffects::Freeze

  int duration = 0;
  int m_duration = 0;

  void StartFreeze();
  void DestroyFreeze();
  void Start() override;

 protected:
  void OnEnd() override;

 private:
  engine::Routine DoFreeze();
  // This copy set the hero's flag, so its ending clears it. Only the driving client's copy does.
  bool m_flagSet = false;
};
