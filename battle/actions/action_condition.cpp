#include "battle/actions/action_condition.h"

#include "battle/grid/slot.h"

void ActionCondition::DoAction(Slot*) {}
void ActionCondition::Awake() { BaseAction::Awake(); }
engine::Routine ActionCondition::DoCondition(engine::Handle<Slot>) { co_return; }
