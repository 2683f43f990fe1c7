#include "battle/actions/action_deck.h"

#include "battle/grid/slot.h"

void ActionDeck::DoAction(Slot*) {}
void ActionDeck::Awake() { BaseAction::Awake(); }
engine::Routine ActionDeck::DoDeckAction() { co_return; }
