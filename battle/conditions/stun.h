#pragma once
// Stops the hero from acting for a number of seconds; a new stun replaces the older one, so stuns
// never stack.

#include "battle/conditions/condition.h"
#include "platform/engine/routine.h"

class Stun : public Condition {
 public:
  static constexpr int kTypeID = 4;  // CardEffects::Stun

  int duration = 0;    // seconds before the division by the hero's stun count
  int m_duration = 0;  // ticks left

  void StartStun();
  // Ends the stun; the hero's flag is cleared by the ending.
  void StopStun();
  void Start() override;

 protected:
  void OnEnd() override;

 private:
  engine::Routine DoStun();
  // This copy set the hero's flag, so its ending clears it. Only the driving client's copy does.
  bool m_flagSet = false;
};
