#include "battle/actions/action_remove_condition.h"

#include "battle/grid/slot.h"

void ActionRemoveCondition::DoAction(Slot*) {}
void ActionRemoveCondition::Awake() { BaseAction::Awake(); }
engine::Routine ActionRemoveCondition::DoRemoveCondition(engine::Handle<Slot>) { co_return; }
