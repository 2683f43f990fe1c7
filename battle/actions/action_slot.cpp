#include "battle/actions/action_slot.h"

#include "battle/grid/slot.h"

void ActionSlot::DoAction(Slot*) {}
void ActionSlot::Awake() { BaseAction::Awake(); }
engine::Routine ActionSlot::DoSlotAction(engine::Handle<Slot>) { co_return; }
