#pragma once
// Stops the hero from acting for a number of seconds; a new stun replaces the older one.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Stun : public Condition {
 public:
  int duration = 0;    // seconds before the division by the hero's stun count
  int m_duration = 0;  // ticks left

  void StartStun();
  void StopStun();
  void Start() override;

 protected:
  void OnEnd() override;

 private:
  engine::Routine DoStun();
};
