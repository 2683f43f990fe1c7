#include "battle/actions/action_handler.h"

#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"

void ActionHandler::InsertAction(Start, End, int) {}
void ActionHandler::StartAction(bool, Slot*) {}
