#pragma once
// The base of every action of a chain: its level (card, hero or equipment level) and level
// factor, its target selection relative to the chain's slot, and its visual effects.

#include <functional>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class ActionHandler;
class Slot;

class BaseAction : public engine::Component {
 public:
  bool isCardLevel = false;
  bool isHeroLevel = false;
  bool isEquipmentLevel = false;
  int level = 0;
  int order = 0;  // position in the chain
  engine::Handle<Slot> targetSlot;
  std::function<void(Slot* slot)> onActionStart;
  std::function<void()> onActionEnd;
  engine::Handle<ActionHandler> actionHandler;
  std::vector<std::string> visualEffects;  // effect names under "Effects/"
  bool hasVisualEffect = false;
  float levelModifier = 1;

  // The action's targets (dead heroes left out) on the side its handler's isHuman gives.
  std::vector<Slot*> GetTargets(TeamType teamTarget, TargetType targetType) const;
  void ShowVisualEffect(Slot* slot, float delay);
  void SetupHeroData();
  void SetupCardLevel();
  void SetupEquipmentLevel();

  // Registers the action with its handler; kinds add their start to onActionStart first.
  void Awake() override;
  // Takes the level from the sources the level flags name, and again whenever they report new data.
  void Start() override;
  void OnDestroy() override;

 protected:
  // What one run of an action keeps for itself: the slot it was started on and whose chain it
  // is. A later start of the same action gets its own, so a run still waiting is not re-aimed.
  struct Run {
    engine::Handle<Slot> origin;
    bool isHuman = true;
  };
  // Stores `slot` as targetSlot and answers the run's own record; takes the level first when the
  // chain starts before the action's first frame (an item's chain started as the item is made).
  Run BeginRun(Slot* slot);
  std::vector<Slot*> TargetsOf(const Run& run, TeamType teamTarget, TargetType targetType) const;
  void SetLevel(int newLevel);
  // Raises onActionEnd when a listener is set.
  void EndAction();

 private:
  // The level sources this action listens to, taken off when the action goes. A copy of the
  // action (an instantiation) starts unbound: the listeners belong to the original.
  struct LevelBindings {
    LevelBindings() = default;
    LevelBindings(const LevelBindings&) {}
    LevelBindings& operator=(const LevelBindings&) { return *this; }
    bool bound = false;
    std::vector<std::function<void()>> unsubscribe;
  };
  void SubscribeLevelSources();
  engine::Routine ShowEffects(engine::Handle<Slot> slot, float delay);
  LevelBindings m_levelSources;
};
