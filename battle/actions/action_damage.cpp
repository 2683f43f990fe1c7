#include "battle/actions/action_damage.h"

#include <cmath>

#include "battle/actions/action_handler.h"
#include "battle/actions/schedule.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/world.h"

void ActionDamage::Awake() {
  onActionStart = [this](Slot* slot) { DoAction(slot); };
  BaseAction::Awake();
}

void ActionDamage::DoAction(Slot* slot) {
  const Run run = BeginRun(slot);
  StartCoroutine(useHeroAttack ? HeroAttack(run) : DoAttack(run));
}

ActionDamage::Hit ActionDamage::HitOf(const AttackOrder& order, float levelModifier, float resistance) {
  const float value = static_cast<float>(order.value);
  if (order.type == AttackType::HEAL) return {static_cast<int>(std::floor(levelModifier * value)), EffectType::HEAL};
  // A spectral order ignores resistances; every other kind is scaled by the target's, the
  // product taken in this order in single precision.
  if (order.modifier == Modifier::SPECTRAL)
    return {static_cast<int>(std::floor(levelModifier * value)), EffectType::SPECTRAL};
  return {static_cast<int>(std::floor(resistance * value * levelModifier)), EffectType::NORMAL};
}

engine::Routine ActionDamage::DoAttack(Run run) {
  // The orders as they are when the run starts: the run is not reshaped by later edits.
  const std::vector<AttackOrder> orders = attackOrder;
  battle::Schedule schedule;
  for (const AttackOrder& order : orders) {
    std::vector<engine::Handle<Slot>> hit;
    for (Slot* s : TargetsOf(run, order.teamType, order.targetType)) hit.emplace_back(s);
    targets = hit;
    for (const auto& handle : hit) {
      Slot* slot = handle.Get();
      if (!slot) continue;
      if (hasVisualEffect) ShowVisualEffect(slot, delayBetweenAttacks);
      HeroController* controller = slot->heroController.Get();
      HeroModel* hero = slot->heroModel();
      if (!controller || !hero) continue;
      const Hit h = HitOf(order, levelModifier,
                          order.type == AttackType::DAMAGE ? hero->GetTotalResistence(order.modifier) : 1.f);
      // An action's damage is never critical or blocked and does not go through armour.
      if (order.type == AttackType::HEAL)
        controller->HealHp(h.amount);
      else
        controller->DamageHp(h.amount, false, false, h.effect);
    }
    co_await schedule.Next(delayBetweenAttacks);
  }
  EndAction();
  // Only a human owner's played card goes with its action; the computer's card objects are kept.
  if (destroyWhenDone && run.isHuman) engine::Object::Destroy(&gameObject());
}

engine::Routine ActionDamage::HeroAttack(Run run) {
  if (Slot* slot = run.origin.Get())
    if (HeroController* controller = slot->heroController.Get()) controller->AttackNow();
  if (destroyWhenDone && run.isHuman) engine::Object::Destroy(&gameObject());
  co_return;
}
