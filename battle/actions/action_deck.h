#pragma once
// Changes the local player's draw pile, hand and action-point meter: draws, discards, cost
// changes, points, the meter's regeneration and new cards for the pile.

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
  int cardID = -1;  // the card DRAW_CHOOSE and REDUCE_AP_CHOOSE refer to
  float value = 0;
  DeckActionType type = DeckActionType::DRAW;
  engine::Handle<ActionPointsHandler> apHandler;  // bound for AP_FREQUENCY only

  // The amount of the cost and point changes at `levelModifier`: floor(value + floor(levelModifier)),
  // so the level adds 1 from level 0 to 9 and 2 from level 10 to 19.
  static int Amount(float value, float levelModifier);

  void DoAction(Slot* slot);
  // Binds to the scene's hand (and, for AP_FREQUENCY, its meter).
  void Awake() override;

 private:
  engine::Routine DoDeckAction(Run run);
  void Apply();
  // The scene's hand: the one bound at creation, or, when the card was made before the hand,
  // the one there is now.
  DeckManager* Hand();
  // The meter the point changes go to: the hand's own, else the scene's.
  ActionPointsHandler* Meter();
};

template <>
struct EnumNames<ActionDeck::DeckActionType> {
  static constexpr auto names =
      std::to_array<std::string_view>({"DRAW", "DISCARD", "DRAW_CHOOSE", "REDUCE_AP_COST_ALL", "REDUCE_AP_CHOOSE",
                                       "CHANGE_AP_VALUE", "STOP_AP", "AP_FREQUENCY", "ADD_CARD_TO_DECK"});
};
