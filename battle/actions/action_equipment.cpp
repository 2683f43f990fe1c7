#include "battle/actions/action_equipment.h"

#include "battle/grid/slot.h"

bool ActionEquipment::CheckSpecialRequirements() const { return true; }
void ActionEquipment::DoAction(Slot*) {}
void ActionEquipment::Awake() { BaseAction::Awake(); }
engine::Routine ActionEquipment::DoEquip(engine::Handle<Slot>) { co_return; }
