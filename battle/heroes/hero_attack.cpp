/*
 * Runs one attack of a hero as a coroutine and works out what each hit does. DoAttack walks the
 * steps in attackOrder: it waits, picks the target slots, starts the motion and the sound, then
 * passes each hit to the struck hero's HeroController as lost hit points, lost armour or healing.
 * Health changes only where dealsEffects is true; the other clients play the same attack for show.
 * GetDamageValue reports back through isBlock and isCritical as well as its result, so those flags
 * are shared state that must be cleared before each call.
 */
#include "battle/heroes/hero_attack.h"

#include <cmath>

#include "battle/actions/action_handler.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "battle/heroes/hero_sound.h"
#include "platform/engine/world.h"

namespace {

// A whole number from 0 to 99: a chance of c percent succeeds when c is at least the roll.
int Roll() { return engine::Random::Range(0, 100); }

// Slots 0 to 2 are the front row, 3 and up the back row. This is the exact opposite of CanAttack,
// so a change to the row limit belongs in both.
bool InBackRowWithoutReach(const HeroModel& hero) {
  return hero.SlotID() >= 3 && hero.attackType() != HeroAttackType::RANGED;
}

}  // namespace

// The copy is matched to attackOrder by index and cleared first, so a second run does not append a
// second set.
void HeroAttack::Start() {
  storedModifiers.clear();
  for (const AttackOrder& order : attackOrder) storedModifiers.push_back(order.modifier);
  if (hasAction) actionHandler = GetComponent<ActionHandler>();
}

// Overwrites the modifier of every step; the former values survive only in storedModifiers, for
// ResetAttack.
void HeroAttack::ChangeAttackType(Modifier modifier) {
  for (AttackOrder& order : attackOrder) order.modifier = modifier;
}

// Bounded by both lists: before Start nothing is restored, and steps added after it keep their
// present modifier.
void HeroAttack::ResetAttack() {
  for (std::size_t i = 0; i < attackOrder.size() && i < storedModifiers.size(); ++i)
    attackOrder[i].modifier = storedModifiers[i];
}

bool HeroAttack::CanAttack(const HeroModel& attacker) const {
  return attacker.SlotID() <= 2 || attacker.attackType() == HeroAttackType::RANGED;
}

// The checks run in a fixed order: block, spell, critical, resistance. The resistance is a factor
// on the damage, so with 10 base damage, a critical multiplier of 1.5 and a factor of 0.5, the
// critical gives 15 and the result is floor(7.5) = 7.
int HeroAttack::GetDamageValue(int baseDamage, HeroModel& heroModel, Modifier modifier, HeroModel& attackerModel) {
  // Piercing hits skip the block roll, but can still be critical and are still scaled by
  // resistance.
  if (modifier != Modifier::PIERCING) {
    if (heroModel.blockChance() > 0 && heroModel.blockChance() >= static_cast<float>(Roll())) {
      isBlock = true;
      return 0;
    }
    // Spells never strike critically.
    if (modifier == Modifier::SPELL)
      return static_cast<int>(std::floor(heroModel.GetTotalResistence(Modifier::SPELL) * static_cast<float>(baseDamage)));
  }
  if (attackerModel.criticalChance() > 0 && attackerModel.criticalChance() >= static_cast<float>(Roll())) {
    isCritical = true;
    baseDamage = static_cast<int>(std::floor(attackerModel.criticalMultiplier() * static_cast<float>(baseDamage)));
  }
  // Spectral damage ignores resistance, though it has passed the block and critical rolls above.
  if (modifier == Modifier::SPECTRAL) return baseDamage;
  return static_cast<int>(std::floor(heroModel.GetTotalResistence(modifier) * static_cast<float>(baseDamage)));
}

// Heroes can be destroyed during any wait, so the handles are tested and the raw pointers fetched
// again after each co_await.
engine::Routine HeroAttack::DoAttack(engine::Handle<HeroController> attacker, bool) {
  engine::Handle<HeroAttack> self(this);
  HeroController* controller = attacker.Get();
  HeroModel* model = controller ? controller->heroModel.Get() : nullptr;
  if (!model) co_return;
  engine::Handle<HeroModel> attackerModel(model);
  const bool attackerIsHuman = model->isHuman;
  const bool isMine = model->isMine();
  // Damage and healing are dealt once: by the client that owns a human attacker, or by the one
  // that runs the computer opponent.
  const bool dealsEffects = isMine || !attackerIsHuman;
  if (hasAction)
    if (ActionHandler* handler = actionHandler.Get()) handler->isHuman = attackerIsHuman;
  model->SetIsAttacking(true);
  isCritical = isBlock = false;
  float pointBlank = 1.f;
  model->onAttackStart.Raise(*model);

  bool motionStarted = false;
  // Fixed at the start because the motion is told the number of steps; the size test in the loop
  // covers a list that shrinks during a wait.
  const std::size_t orders = attackOrder.size();
  for (std::size_t i = 0; i < orders; ++i) {
    if (!self || !attackerModel || i >= attackOrder.size()) co_return;
    model = attackerModel.Get();
    // Tested anew for each step: a melee hero moved to the back row in mid-attack skips the steps
    // that are left.
    if (InBackRowWithoutReach(*model)) continue;
    if (model->isDead()) co_return;
    if (hasAction && actionBeforeAttack) {
      if (ActionHandler* handler = actionHandler.Get()) handler->StartAction(true, model->slot());
      co_await engine::WaitForSeconds(0.2f);
      if (!self || !attackerModel) co_return;
      model = attackerModel.Get();
    }
    // A copy, so a ChangeAttackType during the following wait does not alter a step already under
    // way.
    const AttackOrder order = attackOrder[i];
    // Rounded up: a modifier of 2, an attack value of 5 and a multiplier of 1.5 give 10.5, so 11.
    const int baseDamage = static_cast<int>(std::ceil(static_cast<float>(order.valueModifier + model->attackValue()) *
                                                      order.valueMultiplier));
    co_await engine::WaitForSeconds(delayBetweenAttacks);
    if (!self || !attackerModel || !attacker) co_return;
    model = attackerModel.Get();

    // Each client sees its own grid as the allies': for anyone else's hero the sides turn round.
    const bool aimsAtEnemy = order.teamType != TeamType::ALLY;
    const bool isEnemyHero = isMine ? aimsAtEnemy : !aimsAtEnemy;
    std::vector<Slot*> hit = TargetManager::GetTargets(order.targetType, isEnemyHero, model->SlotID(), true, true);
    // A ranged hero with no target of the chosen kind falls back to the front one. From the front
    // row that shot counts half: 7 damage becomes floor(3.5) = 3.
    if (hit.empty() && model->attackType() == HeroAttackType::RANGED) {
      hit = TargetManager::GetTargets(TargetType::FRONT, isEnemyHero, model->SlotID(), true, true);
      if (model->SlotID() <= 2) pointBlank = 0.5f;
    }
    targets.assign(hit.begin(), hit.end());
    // Kept as handles: the hits below may end heroes and their slots' contents.
    const std::vector<engine::Handle<Slot>> struck(hit.begin(), hit.end());

    if (attacker->AttackAnimation(static_cast<int>(orders), delayBetweenAttacks)) motionStarted = true;
    battle::PlayRandomHeroSound(attackSFX);

    for (const auto& slotHandle : struck) {
      Slot* slot = slotHandle.Get();
      HeroModel* target = slot ? slot->heroModel() : nullptr;
      if (!slot || !target || !attackerModel) continue;
      model = attackerModel.Get();
      if (engine::GameObject* visual = attackVisual.Get()) {
        engine::GameObject& copy = engine::Object::Instantiate(*visual);
        if (engine::GameObject* appearance = target->heroApperance.Get())
          copy.transform().SetPosition(appearance->transform().position());
        copy.transform().localEulerAngles = engine::Vector3::Zero();
      }
      if (engine::GameObject* local = localAttackVisual.Get()) local->SetActive(true);
      target->onHeroAttacked.Raise(*model);
      HeroController* targetController = slot->heroController.Get();
      if (!dealsEffects || !targetController) continue;
      if (order.type == AttackType::DAMAGE) {
        // GetDamageValue only ever sets these flags, so without this a block or critical on one
        // target would be reported for the next.
        isCritical = isBlock = false;
        const int damage = GetDamageValue(baseDamage, *target, order.modifier, *model);
        if (isCritical) model->onCriticalDamage.Raise(*model);
        const int amount = static_cast<int>(std::floor(pointBlank * static_cast<float>(damage)));
        // Zero must pass, since a blocked hit on a hero without armour reaches DamageHp as 0 and
        // shows as a block.
        if (amount >= 0) {
          if (order.modifier == Modifier::SPECTRAL)
            targetController->DamageHp(amount, isCritical, isBlock, EffectType::SPECTRAL);
          else if (target->armor() < 1)
            targetController->DamageHp(amount, isCritical, isBlock, EffectType::NORMAL);
          else
            targetController->DamageArmor();  // the whole hit goes into one point of armour
        }
      } else {
        targetController->HealHp(order.valueModifier + model->attackValue());
      }
      if (hasAction && !actionBeforeAttack)
        if (ActionHandler* handler = actionHandler.Get()) handler->StartAction(true, model->slot());
    }
  }

  if (!attackerModel) co_return;
  // Nothing else clears the flag of an attack whose motion never began (every order skipped, or
  // a hero without an animator): without this the hero would never attack again.
  if (!motionStarted) attackerModel->SetIsAttacking(false);
  co_await engine::WaitForSeconds(delayBetweenAttacks);
  if (!attackerModel || attackerModel->isDead()) co_return;
  attackerModel->onAttackEnd.Raise(*attackerModel);
}
