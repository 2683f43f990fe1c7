#pragma once
// A hero's attack definition, on the hero template "Heroes/Hero{id}": the steps of one attack,
// each picking targets and dealing damage or healing, with an optional chain of actions before
// each step or after each hit.

#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class ActionHandler;
class HeroController;
class HeroModel;
class Slot;

class HeroAttack : public engine::Component {
 public:
  struct AttackOrder {
    int valueModifier = 0;
    float valueMultiplier = 1;
    AttackType type = AttackType::DAMAGE;
    Modifier modifier = Modifier::NORMAL;
    TargetType targetType = TargetType::FRONT;
    TeamType teamType = TeamType::ENEMY;
    std::vector<std::string> specialModifiers;
  };

  bool isCritical = false;
  bool isBlock = false;
  std::vector<engine::Handle<Slot>> targets;
  bool holdAttack = true;
  std::vector<AttackOrder> attackOrder;
  float delayBetweenAttacks = 0;
  bool animationForEveryAttack = false;
  engine::AssetRef<engine::GameObject> attackVisual;  // instantiated at each target
  engine::Handle<engine::GameObject> localAttackVisual;
  std::vector<Modifier> storedModifiers;
  bool hasAction = false;
  bool actionBeforeAttack = false;
  engine::Handle<ActionHandler> actionHandler;
  std::vector<std::string> attackSFX;  // clip names
  bool requireFrontTarget = true;

  // One attack of `attacker`, run on every client; damage is dealt where the attacker is driven.
  engine::Routine DoAttack(engine::Handle<HeroController> attacker, bool isMine);
  int GetDamageValue(int baseDamage, HeroModel& heroModel, Modifier modifier, HeroModel& attackerModel);
  void ChangeAttackType(Modifier modifier);
  void ResetAttack();
  bool CanAttack(const HeroModel& attacker) const;

  void Start() override;
};

// A marker component of hero templates; nothing looks it up.
class HeroAction : public engine::Component {};
