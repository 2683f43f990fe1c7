#include "battle/conditions/condition.h"

#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"

void Condition::SetupLevel(int) {}
void Condition::DestroyCondition() {}
void Condition::Start() {}
bool Condition::DealsDamage() const { return false; }
