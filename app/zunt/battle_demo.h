#pragma once
// A demonstration of the battle for `zunt --battle-demo`: the game goes from the start-up road
// straight to the battle scene, where the player's six heroes meet a computer side, the master's
// clock runs the phases, and the heroes fight on their own (the player may swap them) until one
// side has no living hero. It stands in for the matchmaking and the battle table, which are not
// built yet; nothing of the game depends on it.

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"

namespace zunt {

class BattleDemo : public realtime::NetworkBehaviour {
 public:
  // The computer's side, by hero id, and its level.
  std::vector<int> opponents = {2, 3, 4, 5, 6, 7};
  int opponentLevel = 1;

  void Start() override;

 private:
  engine::Routine Run();
  std::vector<int> PlayerTeam() const;
};

// Makes the start-up road lead to the battle scene and adds the demonstration to it.
void InstallBattleDemo();

}  // namespace zunt
