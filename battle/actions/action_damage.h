#pragma once
// Deals damage or heals by a list of attack orders, or makes the hero on the target slot attack.

#include <string>
#include <vector>

#include "battle/actions/base_action.h"

class ActionDamage : public BaseAction {
 public:
  struct AttackOrder {
    int value = 0;
    AttackType type = AttackType::DAMAGE;
    TeamType teamType = TeamType::ENEMY;
    TargetType targetType = TargetType::FRONT;
    Modifier modifier = Modifier::NORMAL;
    std::vector<std::string> specialModifiers;
  };

  bool useHeroAttack = false;
  std::vector<AttackOrder> attackOrder;
  float delayBetweenAttacks = 0;
  std::vector<engine::Handle<Slot>> targets;
  bool destroyWhenDone = false;

  void DoAction(Slot* slot);
  void Awake() override;

 private:
  engine::Routine DoAttack();
  engine::Routine HeroAttack();
};
