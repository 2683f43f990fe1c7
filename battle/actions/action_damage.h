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
  // The targets of the order run last. Each run keeps its own list, so a run started meanwhile
  // never changes whom an earlier run's order hits.
  std::vector<engine::Handle<Slot>> targets;
  bool destroyWhenDone = false;

  void DoAction(Slot* slot);
  void Awake() override;

  // What one order deals or heals at `levelModifier` on a hero whose factor against the order's
  // modifier is `resistance`, and how the change is shown.
  struct Hit {
    int amount = 0;
    EffectType effect = EffectType::NORMAL;
  };
  static Hit HitOf(const AttackOrder& order, float levelModifier, float resistance);

 private:
  engine::Routine DoAttack(Run run);
  engine::Routine HeroAttack(Run run);
};
