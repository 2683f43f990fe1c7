#include "battle/actions/action_equipment.h"

#include <algorithm>

#include "battle/actions/schedule.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/world.h"

namespace {

// The chain's visual effects follow the last item after this long.
constexpr float kEffectDelay = 0.1f;

}  // namespace

void ActionEquipment::Awake() {
  onActionStart = [this](Slot* slot) { DoAction(slot); };
  BaseAction::Awake();
}

void ActionEquipment::DoAction(Slot* slot) { StartCoroutine(DoEquip(BeginRun(slot))); }

bool ActionEquipment::CheckSpecialRequirements() const { return RequirementsHoldOn(targetSlot.Get()); }

bool ActionEquipment::RequirementsHoldOn(const Slot* slot) const {
  const auto combo = std::find(specialRequirement.begin(), specialRequirement.end(),
                               SpecialEquipmentRequirement::EQUAL_TARGET_COMBO);
  if (combo == specialRequirement.end()) return true;
  const HeroModel* target = slot ? slot->heroModel() : nullptr;
  if (!target) return false;
  const std::vector<Slot*> team = slot->teamID == 1 ? TargetManager::GetAllies() : TargetManager::GetEnemies();
  return std::any_of(team.begin(), team.end(), [&](const Slot* other) {
    const HeroModel* hero = other ? other->heroModel() : nullptr;
    return other != slot && hero && hero != target && !hero->isDead() && hero->heroID() == target->heroID();
  });
}

engine::Routine ActionEquipment::DoEquip(Run run) {
  // Decided once, on the slot the run started on: a run that fails hands out nothing, shows
  // nothing and does not report an end.
  if (!RequirementsHoldOn(run.origin.Get())) co_return;
  const std::vector<std::string> items = equipment;
  battle::Schedule schedule;
  for (const std::string& item : items) {
    co_await schedule.Next(delayBetweenEquipments);
    // Afresh for every item: a hero that died during the wait gets no more.
    for (Slot* slot : TargetsOf(run, teamTarget, targetType))
      if (HeroController* controller = slot->heroController.Get()) controller->InsertEquipment(item, level);
  }
  Slot* origin = run.origin.Get();
  const bool showsEffects = hasVisualEffect && origin;
  if (showsEffects) ShowVisualEffect(origin, kEffectDelay);
  EndAction();
  // As with the damage action: the computer keeps its card objects for the whole match.
  if (!destroyWhenDone || !run.isHuman) co_return;
  if (showsEffects) {
    // The effects go out from a routine of this action, one every kEffectDelay; the object
    // goes once the last one is sent, a frame after it falls due.
    battle::Schedule effects;  // counted from now, as the effects' own routine counts
    co_await effects.Next(kEffectDelay * static_cast<float>(visualEffects.size()));
    co_await engine::NextFrame();
  }
  engine::Object::Destroy(&gameObject());
}
