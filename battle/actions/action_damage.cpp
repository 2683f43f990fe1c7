#include "battle/actions/action_damage.h"

#include "battle/grid/slot.h"

void ActionDamage::DoAction(Slot*) {}
void ActionDamage::Awake() { BaseAction::Awake(); }
engine::Routine ActionDamage::DoAttack() { co_return; }
engine::Routine ActionDamage::HeroAttack() { co_return; }
