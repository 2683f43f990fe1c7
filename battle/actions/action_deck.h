#pragma once
// Changes the local player's draw pile, hand and action-point meter.

#include "battle/actions/base_action.h"
#include "platform/engine/handle.h"

class ActionPointsHandler;
class DeckManager;

class ActionDeck : public BaseAction {
 public:
  enum class DeckActionType {
    DRAW = 0, DISCARD, DRAW_CHOOSE, REDUCE_AP_COST_ALL, REDUCE_AP_CHOOSE, CHANGE_AP_VALUE, STOP_AP, AP_FREQUENCY,
    ADD_CARD_TO_DECK
  };

  engine::Handle<DeckManager> deckManager;
  int cardID = -1;
  float value = 0;
  DeckActionType type = DeckActionType::DRAW;
  engine::Handle<ActionPointsHandler> apHandler;

  void DoAction(Slot* slot);
  void Awake() override;

 private:
  engine::Routine DoDeckAction();
};
