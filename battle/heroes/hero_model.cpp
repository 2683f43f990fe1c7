#include "battle/heroes/hero_model.h"

#include "battle/grid/slot.h"

void HeroModel::SetSlotID(int) {}
void HeroModel::SetHeroID(int) {}
void HeroModel::SetLevel(int) {}
void HeroModel::SetMaxHp(int) {}
void HeroModel::SetBodyHP(int) {}
void HeroModel::SetAttackDelay(float) {}
void HeroModel::SetArmor(int) {}
void HeroModel::SetMaxArmor(int) {}
void HeroModel::SetIsDead(bool) {}
void HeroModel::SetIsKnockedOut(bool) {}
void HeroModel::SetIsFrozen(bool) {}
void HeroModel::SetIsAttacking(bool) {}
void HeroModel::SetCannotBeEquiped(bool) {}
void HeroModel::SetIsStunned(bool) {}
void HeroModel::SetCriticalChance(float) {}
void HeroModel::SetCriticalMultiplier(float) {}
void HeroModel::SetBlockChance(float) {}
void HeroModel::SetBlockReduction(float) {}
void HeroModel::SetImmune(bool) {}
void HeroModel::SetAttackValue(int) {}
void HeroModel::SetName(const std::string&) {}
void HeroModel::SetAttackType(HeroAttackType) {}
bool HeroModel::isMine() const { return false; }
Slot* HeroModel::slot() const { return nullptr; }
void HeroModel::SetHp(int, EffectType) {}
void HeroModel::SetHeroModel(int, int) {}
float HeroModel::GetTotalResistence(Modifier) const { return 1; }
void HeroModel::RefreshStats() {}
void HeroModel::RpcSetSlotID(int) {}
void HeroModel::RpcSetHeroID(int) {}
void HeroModel::RPCSetLevel(int) {}
void HeroModel::RpcSetMaxHP(int) {}
void HeroModel::RpcSetBodyHP(int) {}
void HeroModel::RpcSetAttackDelay(float) {}
void HeroModel::RpcSetArmor(int) {}
void HeroModel::RpcSetMaxArmor(int) {}
void HeroModel::RpcSetIsDead(bool) {}
void HeroModel::RpcSetIsKnockedOut(bool) {}
void HeroModel::RpcIsFrozen(bool) {}
void HeroModel::RpcIsAttacking(bool) {}
void HeroModel::RpcCannotBeEquiped(bool) {}
void HeroModel::RpcIsStunned(bool) {}
void HeroModel::RpcSetCriticalChance(float) {}
void HeroModel::RpcSetCriticalMultiplier(float) {}
void HeroModel::RpcSetBlockChance(float) {}
void HeroModel::RpcSetBlockReduction(float) {}
void HeroModel::RpcSetImmune(bool) {}
void HeroModel::RpcSetAttackValue(int) {}
void HeroModel::RpcSetName(const std::string&) {}
void HeroModel::RpcSetAttackType(HeroAttackType) {}
void HeroModel::RPCChangeHp(int, EffectType) {}
void HeroModel::RpcSetHeroModel(int, int) {}
void HeroModel::DeclareMethods(engine::MethodTable&) {}
