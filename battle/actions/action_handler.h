#pragma once
// The chain of actions behind a card, a hero skill or an equipment item: started on a slot, it
// starts its actions in their configured order, one after the other with a fixed delay between
// their starts. Each run of the chain keeps its own position, so a chain started again never skips
// or doubles the steps of a run still under way.

#include <functional>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class HeroModel;
class Slot;

class ActionHandler : public engine::Component {
 public:
  using Start = std::function<void(Slot* slot)>;
  using End = std::function<void()>;

  ActionHandler() = default;
  // The lists and the event's listeners belong to the actions of the original object; the actions
  // of a copy register themselves with the copy when they are created.
  ActionHandler(const ActionHandler& other);

  bool storeHeroModel = false;  // the chain follows the hero that stood on the starting slot
  std::vector<Start> actions;
  std::vector<End> actionsEnded;
  engine::Event<> OnActionOver;  // raised once the last action has been started
  int step = 0;                  // the position of the action started last (latest run)
  float delayBetweenActions = 0;
  bool isHuman = true;  // whose chain it is; decides the sides of the targets
  engine::Handle<HeroModel> storedHeroModel;

  // Puts the action at position `index` of the chain; an index past the end is logged and the
  // action goes last, so a chain never loses an action to a bad order.
  void InsertAction(Start action, End endCallBack, int index);
  // `isHuman` is not read: callers set the field first. A handler without actions logs an error
  // and starts nothing.
  void StartAction(bool isHuman, Slot* slot);

 private:
  // One run of the chain: its position and, with storeHeroModel, its followed hero are its own.
  engine::Routine Run(engine::Handle<Slot> slot, engine::Handle<HeroModel> followed);
};
