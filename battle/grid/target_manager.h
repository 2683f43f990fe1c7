#pragma once
// The two team grids of a battle and the sixteen target selections: every card, action,
// equipment item and hero attack asks here for the slots it hits.

#include <vector>

#include "battle/definitions/enums.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class Slot;

class TargetManager : public engine::Component {
 public:
  // The local team's and the opposing team's six slots, in index order.
  std::vector<engine::Handle<Slot>> t1, t2;
  // The result of the latest selection.
  std::vector<engine::Handle<Slot>> targets;

  // The scene's target manager; made (with empty grids) under the first interface root when the
  // scene has none.
  static TargetManager* Instance();
  static std::vector<Slot*> GetAllies();
  static std::vector<Slot*> GetEnemies();
  static std::vector<Slot*> GetIATeam();
  // The slots `targetType` selects relative to slot index `slot`, on t2 when `isEnemyHero` equals
  // `isHuman` and on t1 otherwise; without dead heroes when `ignoreDeadCharacters`.
  static std::vector<Slot*> GetTargets(TargetType targetType, bool isEnemyHero, int slot, bool ignoreDeadCharacters,
                                       bool isHuman);
  // Only logs the two slots' names.
  static void SwapSlots(int slotNumber, int slotNumber2, int team);
  engine::Routine RestartAnim(engine::Handle<engine::GameObject> go);

  // The pressed and the hovered slot of the swap gesture (per world).
  static engine::Handle<Slot>& mouseDownSlot();
  static engine::Handle<Slot>& mouseOverSlot();

  void Awake() override;
};
