#include "battle/heroes/hero_attack.h"

#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"

engine::Routine HeroAttack::DoAttack(engine::Handle<HeroController>, bool) { co_return; }
int HeroAttack::GetDamageValue(int, HeroModel&, Modifier, HeroModel&) { return 0; }
void HeroAttack::ChangeAttackType(Modifier) {}
void HeroAttack::ResetAttack() {}
bool HeroAttack::CanAttack(const HeroModel&) const { return false; }
void HeroAttack::Start() {}
