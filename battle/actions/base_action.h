#pragma once
// The base of every action of a chain: its level (card, hero or equipment level) and level
// factor, its target selection relative to the chain's slot, and its visual effects.

#include <functional>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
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
  void Start() override;

 protected:
  void SetLevel(int newLevel);

 private:
  engine::Routine ShowEffects(engine::Handle<Slot> slot, float delay);
};
