#pragma once
// Exchanges two heroes' slots and holds the adjacency rule of the player's swap gesture.

#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class HeroModel;
class Slot;

class SwapManager : public engine::Component {
 public:
  // The scene's swap manager, set when it is created.
  static SwapManager* instance();

  // The same slots as the target manager's.
  std::vector<engine::Handle<Slot>> t1, t2;
  // Raised when a swap the player asked for is refused.
  engine::Event<HeroModel&, HeroModel&> OnSwapFailed;

  // Whether heroes on these two slot indices of one team may exchange places: row neighbours
  // and column partners, never the pair 2 and 3.
  static bool CheckSwap(int slotA, int slotB);
  // Exchanges the two heroes' slots at once, without checks or cost.
  void SwapHero(HeroModel& hero1, HeroModel& hero2);
  // Exchanges the hero with the hero on slot `slotID` of its own team.
  void SwapHeroByID(HeroModel& heroModel, int slotID);
  void SwapInputFailed(HeroModel& hero1, HeroModel& hero2);

  void Awake() override;
};
