#include "battle/heroes/hero_controller.h"

#include "battle/heroes/hero_model.h"

bool HeroController::isMine() const { return false; }
void HeroController::SetHeroToSlot(int, bool) {}
void HeroController::HeroAppearence() {}
void HeroController::DisableHero() {}
void HeroController::EnableHero() {}
void HeroController::DamageHp(int, bool, bool, EffectType) {}
void HeroController::DamageArmor() {}
void HeroController::HealHp(int) {}
void HeroController::OnDeath(HeroModel&) {}
void HeroController::StartMatch() {}
void HeroController::AttackCycle() {}
bool HeroController::IsTargetAvailable() const { return false; }
void HeroController::AttackNow() {}
void HeroController::ResetAttackCycle() {}
void HeroController::AttackAnimation(int, float) {}
void HeroController::SwapHero(HeroModel&, HeroModel&, bool) {}
void HeroController::OnSwap() {}
void HeroController::StartDuel() {}
void HeroController::InsertCondition(const std::string&, int) {}
void HeroController::RemoveCondition(int) {}
void HeroController::InsertEquipment(const std::string&, int) {}
void HeroController::RemoveEquipment(int) {}
void HeroController::RpcSetHeroToSlot(int, bool) {}
void HeroController::RpcHeroApperance() {}
void HeroController::RpcDeath() {}
void HeroController::CmdAttackHero() {}
void HeroController::RpcInsertCondition(const std::string&, int) {}
void HeroController::RpcRemoveCondition(int) {}
void HeroController::RpcInsertEquipment(const std::string&, int) {}
void HeroController::RpcRemoveEquipment(int) {}
void HeroController::Start() {}
void HeroController::DeclareMethods(engine::MethodTable&) {}
engine::Routine HeroController::Attack() { co_return; }
engine::Routine HeroController::WaitAndSwap(engine::Handle<HeroModel>, engine::Handle<HeroModel>, bool) { co_return; }
