#include "battle/equipment/equipment.h"

#include "battle/grid/slot.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"

Resistence Equipment::StatsChanges::GetAsResistence() const { return {}; }
void Equipment::SetLevel(int) {}
void Equipment::SetHero(HeroController&) {}
void Equipment::SetupEvents() {}
void Equipment::StartEquipmentEffect(HeroModel*) {}
void Equipment::EquipEffectTargeted(HeroModel&) {}
void Equipment::OnAttack(HeroModel&) {}
void Equipment::OnDamageTaken(HeroModel&) {}
void Equipment::OnDefense(HeroModel&) {}
void Equipment::OnHeroAttacked(HeroModel&) {}
void Equipment::OnAttackEnd(HeroModel&) {}
void Equipment::OnItemBroken() {}
void Equipment::EndEffect() {}
std::vector<Slot*> Equipment::GetTargets(TeamType, TargetType) const { return {}; }
engine::Routine Equipment::StartTimer() { co_return; }
void Equipment::Wear() {}
void Equipment::DetachEvents() {}
