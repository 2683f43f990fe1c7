/*
 * Runs a card's deck effect: when the action starts, a coroutine applies the change for a human
 * owner and then ends the action. Apply chooses the change by type and reaches its target through
 * Hand or Meter, which look again when their handle is empty. Both log an error and return null if
 * nothing is found, so each use tests the pointer and the card then changes nothing.
 */
#include "battle/actions/action_deck.h"

#include <cmath>
#include <string>

#include "battle/grid/slot.h"
#include "battle/hand/deck_manager.h"
#include "battle/meter/action_points_handler.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

// Flooring the level first keeps its fraction out of the sum: 0.5 at 1.5 gives floor(0.5 + 1) = 1,
// where a single floor would give 2.
int ActionDeck::Amount(float value, float levelModifier) {
  return static_cast<int>(std::floor(value + std::floor(levelModifier)));
}

void ActionDeck::Awake() {
  onActionStart = [this](Slot* slot) { DoAction(slot); };
  deckManager = DeckManager::Find();
  if (type == DeckActionType::AP_FREQUENCY) apHandler = ActionPointsHandler::instance();
  BaseAction::Awake();
}

void ActionDeck::DoAction(Slot* slot) { StartCoroutine(DoDeckAction(BeginRun(slot))); }

engine::Routine ActionDeck::DoDeckAction(Run run) {
  // The pile, the hand and the meter on this device are the local player's. The computer
  // opponent has none of its own here, so its deck actions change nothing rather than the
  // player's cards and points.
  if (run.isHuman) Apply();
  // Reached by the computer's run too, so an action that changed nothing still reports its end.
  EndAction();
  co_await engine::NextFrame();
}

DeckManager* ActionDeck::Hand() {
  if (!deckManager) deckManager = DeckManager::Find();
  DeckManager* hand = deckManager.Get();
  if (!hand)
    engine::Log::Error("The deck action " + std::string(EnumName(type)) + " on '" + name() +
                       "' finds no hand in the scene and changes nothing");
  return hand;
}

ActionPointsHandler* ActionDeck::Meter() {
  ActionPointsHandler* meter = nullptr;
  // This type goes straight to the scene's meter and does not ask the hand for one.
  if (type == DeckActionType::AP_FREQUENCY) {
    if (!apHandler) apHandler = ActionPointsHandler::instance();
    meter = apHandler.Get();
  } else {
    if (!deckManager) deckManager = DeckManager::Find();
    if (DeckManager* hand = deckManager.Get()) meter = hand->apHandler.Get();
    if (!meter) meter = ActionPointsHandler::instance();
  }
  if (!meter)
    engine::Log::Error("The deck action " + std::string(EnumName(type)) + " on '" + name() +
                       "' finds no action-point meter in the scene and changes nothing");
  return meter;
}

void ActionDeck::Apply() {
  const int n = Amount(value, levelModifier);
  switch (type) {
    case DeckActionType::DRAW:
      if (DeckManager* hand = Hand()) hand->DrawNextCard(-1, true, nullptr, false);
      break;
    case DeckActionType::DISCARD:
      if (DeckManager* hand = Hand()) hand->DiscardCard(false, -1);
      break;
    case DeckActionType::DRAW_CHOOSE:
      // With cardID left at -1 this is the same call as DRAW makes.
      if (DeckManager* hand = Hand()) hand->DrawNextCard(cardID, true, nullptr, false);
      break;
    case DeckActionType::REDUCE_AP_COST_ALL:
      if (DeckManager* hand = Hand()) hand->ChangeAllHandAPCost(n);
      break;
    case DeckActionType::REDUCE_AP_CHOOSE:
      if (DeckManager* hand = Hand()) hand->ChangeCardAPCost(n, cardID);
      break;
    case DeckActionType::CHANGE_AP_VALUE:
      // AddAP adds n tenths of the meter and flashes the change.
      if (ActionPointsHandler* meter = Meter()) meter->AddAP(n);
      break;
    case DeckActionType::STOP_AP: break;
    case DeckActionType::AP_FREQUENCY:
      // Replaces the modifier with the raw value; the level plays no part, and repeated runs do
      // not add up.
      if (ActionPointsHandler* meter = Meter()) meter->apGainFrequencyModifier = value;
      break;
    case DeckActionType::ADD_CARD_TO_DECK:
      if (DeckManager* hand = Hand()) hand->AddCardToDeck(static_cast<int>(std::floor(value)));
      break;
  }
}
