#include "battle/equipment/equipment.h"

#include <cmath>

#include "battle/actions/action_handler.h"
#include "battle/actions/schedule.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_attack.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

// A timed item counts its durability down in steps of 0.1 s; a remainder this small is the
// rounding of those steps, not time left, so the item lasts exactly its durability in seconds.
constexpr double kSpentBelow = 1e-4;

}  // namespace

Resistence Equipment::StatsChanges::GetAsResistence() const {
  return Resistence{static_cast<Modifier>(valueModifier), valueMultiplier - multiplierPerLevel};
}

void Equipment::SetLevel(int newLevel) {
  level = newLevel;
  itemDurability += durabilityPerLevel * static_cast<float>(newLevel);
  // Unlike an action's factor, no 1 is added: level 15 gives 1.5 and level 9 gives 0.9.
  levelModifier = static_cast<float>(newLevel) / 10.f;
  onLevelSet.Raise();
}

void Equipment::SetHero(HeroController& controller) {
  heroController = controller;
  heroModel = controller.heroModel;
  transform().SetParent(&controller.transform(), false);
  if (stack <= 0) stack = 1;
  const HeroModel* wearer = heroModel.Get();
  if (controller.isMine() || (wearer && !wearer->isHuman)) SetupEvents();
}

void Equipment::SetupEvents() {
  HeroModel* h = heroModel.Get();
  if (!h) {
    engine::Log::Error("The item '" + name() + "' has no wearer to attach its trigger to");
    return;
  }
  if (m_attachment.attached) return;
  m_attachment.attached = true;
  const engine::Handle<Equipment> self(this);
  auto effect = [self](HeroModel& m) {
    if (Equipment* e = self.Get()) e->StartEquipmentEffect(&m);
  };
  // The trigger first, then the wear: on an event both use, the effect runs before the wear.
  switch (equipmentTrigger) {
    case EquipmentEffectTrigger::INSTANT: StartEquipmentEffect(h); break;
    case EquipmentEffectTrigger::NEXT_ATTACK_START: h->onAttackStart.Add(effect, this); break;
    case EquipmentEffectTrigger::NEXT_ATTACK_END: h->onAttackEnd.Add(effect, this); break;
    case EquipmentEffectTrigger::DAMAGE_TAKEN: h->onHeroDamaged.Add(effect, this); break;
    case EquipmentEffectTrigger::BLOCK: h->OnAttackBlock.Add(effect, this); break;
    case EquipmentEffectTrigger::ON_CRITICAL: h->onCriticalDamage.Add(effect, this); break;
    case EquipmentEffectTrigger::HERO_ATTACKED:
      h->onHeroAttacked.Add(
          [self](HeroModel& attacker) {
            if (Equipment* e = self.Get()) e->EquipEffectTargeted(attacker);
          },
          this);
      break;
  }
  auto wear = [self](void (Equipment::*handler)(HeroModel&)) {
    return [self, handler](HeroModel& m) {
      if (Equipment* e = self.Get()) (e->*handler)(m);
    };
  };
  switch (breakCondition) {
    case EquipmentBreakType::ATTACK: h->onAttackEnd.Add(wear(&Equipment::OnAttack), this); break;
    case EquipmentBreakType::DAMAGE_TAKEN: h->onHeroDamaged.Add(wear(&Equipment::OnDamageTaken), this); break;
    case EquipmentBreakType::BLOCK: h->OnAttackBlock.Add(wear(&Equipment::OnDefense), this); break;
    case EquipmentBreakType::TIMED: m_attachment.timer = StartCoroutine(StartTimer()); break;
    case EquipmentBreakType::HERO_ATTACKED: h->onHeroAttacked.Add(wear(&Equipment::OnHeroAttacked), this); break;
  }
}

bool Equipment::EffectMayRun() {
  if (isBroken) return false;
  if (ResetAttackCycle)
    if (HeroController* c = heroController.Get()) c->ResetAttackCycle();
  return itemDurability > 0;
}

void Equipment::StartEquipmentEffect(HeroModel* /*newHeroModel*/) {
  if (!EffectMayRun()) return;
  HeroModel* h = heroModel.Get();
  if (!h) return;
  // Armour rows act at every run of the effect, whatever its kind, and are never taken back.
  for (const StatsChanges& row : statsChanges)
    if (row.stat == AdaptableStats::ARMOR)
      h->SetArmor(h->armor() + row.valueModifier + static_cast<int>(std::floor(levelModifier)));
  switch (equipmentEffect) {
    case EquipmentEffectType::APPLY_CONDITION_TARGET:
      for (const std::string& name : condition)
        for (Slot* slot : GetTargets(teamTarget, targetType)) {
          HeroModel* target = slot->heroModel();
          HeroController* c = slot->heroController.Get();
          if (!target || !c) continue;
          engine::Log::Info("Adding Condition" + target->gameObject().name() + " " + name);
          c->InsertCondition(name, level);
        }
      break;
    case EquipmentEffectType::DO_ACTION: StartChain(h->slot()); break;
    default: ApplyToWearer(*h); break;
  }
}

void Equipment::EquipEffectTargeted(HeroModel& attacker) {
  if (!EffectMayRun()) return;
  HeroModel* h = heroModel.Get();
  if (!h) return;
  switch (equipmentEffect) {
    case EquipmentEffectType::APPLY_CONDITION_TARGET:
      // Struck back: each condition goes once to the hero that attacked the wearer.
      if (HeroController* c = attacker.GetComponent<HeroController>())
        for (const std::string& name : condition) {
          engine::Log::Info("Adding Condition" + attacker.gameObject().name() + " " + name);
          c->InsertCondition(name, level);
        }
      break;
    case EquipmentEffectType::DO_ACTION: StartChain(attacker.slot()); break;
    default: ApplyToWearer(*h); break;
  }
}

void Equipment::ApplyToWearer(HeroModel& wearer) {
  switch (equipmentEffect) {
    case EquipmentEffectType::IMMUNITY: wearer.SetImmune(true); break;
    case EquipmentEffectType::APPLY_CONDITION_SELF:
      if (HeroController* c = heroController.Get())
        for (const std::string& name : condition) c->InsertCondition(name, level);
      break;
    case EquipmentEffectType::CHANGE_ATTACK_MODIFIER:
      if (HeroAttack* attack = wearer.heroAttack.Get()) attack->ChangeAttackType(attackModifier);
      break;
    case EquipmentEffectType::TRIGGER_BOOST_STAT:
      // Checked before the count grows, so it can reach maxStack + 1; the new count counts from
      // the wearer's next stat refresh.
      for (std::size_t i = 0; i < statsChanges.size(); ++i)
        if (stack <= maxStack) ++stack;
      break;
    default: break;
  }
}

void Equipment::StartChain(Slot* slot) {
  ActionHandler* handler = GetComponent<ActionHandler>();
  const HeroModel* h = heroModel.Get();
  if (!handler || !h) {
    engine::Log::Error("The item '" + name() + "' runs its own actions but carries no action chain");
    return;
  }
  // The chain is the wearer's: a computer hero's item aims at the computer's enemies, whatever
  // the template says.
  handler->isHuman = h->isHuman;
  handler->StartAction(h->isHuman, slot);
}

void Equipment::OnAttack(HeroModel&) { Wear(); }
void Equipment::OnDamageTaken(HeroModel&) { Wear(); }
void Equipment::OnDefense(HeroModel&) { Wear(); }
void Equipment::OnHeroAttacked(HeroModel&) { Wear(); }
void Equipment::OnAttackEnd(HeroModel&) { Wear(); }

void Equipment::Wear() {
  itemDurability -= 1;
  if (itemDurability <= 0) OnItemBroken();
}

engine::Routine Equipment::StartTimer() {
  // Each step is taken from the starting value, so 20 steps of a durability of 2 leave exactly
  // nothing instead of a float's remainder.
  const double start = itemDurability;
  long steps = 0;
  battle::Schedule schedule;
  while (itemDurability > 0) {
    co_await schedule.Next(0.1);
    ++steps;
    double left = start - 0.1 * static_cast<double>(steps);
    if (left <= kSpentBelow) left = std::min(left, 0.0);
    itemDurability = static_cast<float>(left);
    if (itemDurability <= 0) OnItemBroken();
  }
}

void Equipment::OnItemBroken() {
  if (unbreakable || m_attachment.removalSent) return;
  HeroController* c = heroController.Get();
  if (!c) {
    engine::Log::Error("The item '" + name() + "' broke on no hero");
    return;
  }
  m_attachment.removalSent = true;
  c->RemoveEquipment(equipmentID);
}

void Equipment::EndEffect() {
  // Only the client that attached the item undoes it: the undoing goes out as the wearer's own
  // messages.
  if (m_attachment.attached) {
    if (HeroModel* h = heroModel.Get()) {
      if (equipmentEffect == EquipmentEffectType::CHANGE_ATTACK_MODIFIER)
        if (HeroAttack* attack = h->heroAttack.Get()) attack->ResetAttack();
      if (equipmentEffect == EquipmentEffectType::IMMUNITY) h->SetImmune(false);
    }
    DetachEvents();
  }
  engine::Object::Destroy(&gameObject());
}

void Equipment::DetachEvents() {
  if (HeroModel* h = heroModel.Get()) {
    h->onAttackStart.RemoveAll(this);
    h->onAttackEnd.RemoveAll(this);
    h->onHeroDamaged.RemoveAll(this);
    h->OnAttackBlock.RemoveAll(this);
    h->onCriticalDamage.RemoveAll(this);
    h->onHeroAttacked.RemoveAll(this);
  }
  if (m_attachment.timer) StopCoroutine(m_attachment.timer);
  m_attachment.timer = {};
  m_attachment.attached = false;
}

void Equipment::OnDestroy() { DetachEvents(); }

std::vector<Slot*> Equipment::GetTargets(TeamType team, TargetType type) const {
  const HeroModel* h = heroModel.Get();
  if (!h) return {};
  if (type == TargetType::NONE) {
    std::vector<Slot*> out;
    if (const HeroAttack* attack = h->heroAttack.Get())
      for (const auto& slot : attack->targets)
        if (Slot* s = slot.Get()) out.push_back(s);
    return out;
  }
  return TargetManager::GetTargets(type, team == TeamType::ENEMY, h->SlotID(), true, h->isHuman);
}
