#include "battle/actions/action_condition.h"

#include "battle/actions/schedule.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_controller.h"

void ActionCondition::Awake() {
  onActionStart = [this](Slot* slot) { DoAction(slot); };
  BaseAction::Awake();
}

void ActionCondition::DoAction(Slot* slot) { StartCoroutine(DoCondition(BeginRun(slot))); }

engine::Routine ActionCondition::DoCondition(Run run) {
  const std::vector<std::string> names = conditions;
  battle::Schedule schedule;
  for (const auto& name : names) {
    co_await schedule.Next(delayBetweenConditions);
    // Afresh for every condition: a hero that died during the wait is no longer a target.
    for (Slot* slot : TargetsOf(run, teamTarget, targetType))
      if (HeroController* controller = slot->heroController.Get()) controller->InsertCondition(name, level);
  }
  EndAction();
  co_await engine::NextFrame();
}
