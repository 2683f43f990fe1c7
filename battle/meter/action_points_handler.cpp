#include "battle/meter/action_points_handler.h"

#include "platform/engine/world.h"

ActionPointsHandler* ActionPointsHandler::instance() { return engine::Object::FindObjectOfType<ActionPointsHandler>(); }
void ActionPointsHandler::SetActionPointsFraction(float) {}
void ActionPointsHandler::AddAP(int) {}
void ActionPointsHandler::AddAPFreq(float) {}
void ActionPointsHandler::StartGame() {}
void ActionPointsHandler::StartFastMode() {}
void ActionPointsHandler::StopActionPoints() {}
void ActionPointsHandler::FlashAPUsage() {}
void ActionPointsHandler::FlashNotEnoughAP() {}
void ActionPointsHandler::ReturnToOriginalColor() {}
void ActionPointsHandler::SetActionPoints(float) {}
void ActionPointsHandler::Awake() {}
engine::Routine ActionPointsHandler::Regenerate() { co_return; }
