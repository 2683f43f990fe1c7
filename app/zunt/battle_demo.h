#pragma once
// A shortcut into a battle for `zunt --battle-demo`: the game goes from the start-up road straight
// to the arena and taps fight for the player; with no other player about, the computer opponent
// comes after the arena's wait, and the match runs to its results as any other.

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace zunt {

class BattleDemo : public engine::Component {
 public:
  void Start() override;

 private:
  engine::Routine Run();
};

// Makes the start-up road lead to the arena and adds the shortcut to it.
void InstallBattleDemo();

}  // namespace zunt
