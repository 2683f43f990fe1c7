/*
 * Each start gets its own coroutine. DoAction records the slot in a run, then DoRemoveCondition
 * walks the configured type ids, waits before each and removes the matching conditions by id
 * through the target's controller. EndAction follows the last type.
 */
#include "battle/actions/action_remove_condition.h"

#include "battle/actions/schedule.h"
#include "battle/conditions/condition.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"

void ActionRemoveCondition::Awake() {
  onActionStart = [this](Slot* slot) { DoAction(slot); };
  BaseAction::Awake();
}

void ActionRemoveCondition::DoAction(Slot* slot) { StartCoroutine(DoRemoveCondition(BeginRun(slot))); }

engine::Routine ActionRemoveCondition::DoRemoveCondition(Run run) {
  engine::Log::Info("Doing remove condition");
  const std::vector<int> typeIds = conditionsTypeIDs;
  battle::Schedule schedule;
  for (int typeId : typeIds) {
    co_await schedule.Next(delayBetweenConditions);
    // Selected anew after each wait, so the removal meets the heroes standing on the target slots
    // at that moment, not those there at the start.
    for (Slot* slot : TargetsOf(run, teamTarget, targetType)) {
      HeroController* controller = slot->heroController.Get();
      HeroModel* hero = slot->heroModel();
      if (!controller || !hero) continue;
      // Collected first: each removal runs at once on this client and changes the hero's list.
      std::vector<int> ids;
      for (const auto& entry : hero->conditions)
        if (const Condition* c = entry.Get(); c && c->conditionTypeID == typeId) ids.push_back(c->conditionID);
      for (int id : ids) controller->RemoveCondition(id);
    }
  }
  EndAction();
  co_await engine::NextFrame();
}
