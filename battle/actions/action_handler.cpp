#include "battle/actions/action_handler.h"

#include <string>

#include "battle/actions/schedule.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"

ActionHandler::ActionHandler(const ActionHandler& other)
    : engine::Component(other),
      storeHeroModel(other.storeHeroModel),
      step(other.step),
      delayBetweenActions(other.delayBetweenActions),
      isHuman(other.isHuman),
      storedHeroModel(other.storedHeroModel) {}

void ActionHandler::InsertAction(Start action, End endCallBack, int index) {
  if (index < 0 || static_cast<std::size_t>(index) > actions.size()) {
    engine::Log::Error("The action of order " + std::to_string(index) + " on '" + name() + "' comes after only " +
                       std::to_string(actions.size()) + " actions; it goes last");
    index = static_cast<int>(actions.size());
  }
  actions.insert(actions.begin() + index, std::move(action));
  actionsEnded.insert(actionsEnded.begin() + index, std::move(endCallBack));
}

void ActionHandler::StartAction(bool /*isHuman*/, Slot* slot) {
  if (actions.empty()) {
    engine::Log::Error("The action chain on '" + name() + "' holds no action and is not started");
    return;
  }
  engine::Handle<HeroModel> followed;
  if (storeHeroModel && slot) followed = slot->heroModel();
  storedHeroModel = followed;
  StartCoroutine(Run(slot, followed));
}

engine::Routine ActionHandler::Run(engine::Handle<Slot> slot, engine::Handle<HeroModel> followed) {
  // The position lives in the run, not in the handler: a second start while this run waits
  // walks its own chain and leaves this one's steps alone. `step` only reports the latest start.
  std::size_t position = 0;
  step = 0;
  battle::Schedule schedule;
  if (actions[0]) actions[0](slot.Get());
  while (true) {
    if (storeHeroModel) {
      // The followed hero's slot as it is right after the previous start: a swap during the
      // coming wait counts for the action after next.
      if (HeroModel* hero = followed.Get()) {
        if (Slot* now = hero->slot()) {
          slot = now;
          engine::Log::Info("Stored Model = " + hero->gameObject().name() + "Slot ID" + std::to_string(now->SlotID));
        }
      }
    }
    ++position;
    step = static_cast<int>(position);
    if (position >= actions.size()) {
      OnActionOver.Raise();
      co_return;
    }
    co_await schedule.Next(delayBetweenActions);
    if (position < actions.size() && actions[position]) actions[position](slot.Get());
  }
}
