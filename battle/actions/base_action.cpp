#include "battle/actions/base_action.h"

#include "battle/actions/action_handler.h"
#include "battle/grid/slot.h"

std::vector<Slot*> BaseAction::GetTargets(TeamType, TargetType) const { return {}; }
void BaseAction::ShowVisualEffect(Slot*, float) {}
void BaseAction::SetupHeroData() {}
void BaseAction::SetupCardLevel() {}
void BaseAction::SetupEquipmentLevel() {}
void BaseAction::Awake() {}
void BaseAction::Start() {}
void BaseAction::SetLevel(int) {}
engine::Routine BaseAction::ShowEffects(engine::Handle<Slot>, float) { co_return; }
