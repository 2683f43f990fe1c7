#include "match/ai/ia_controller.h"

const char* IAStateName(IAState) { return ""; }
void IAController::SetState(IAState state) { m_state = state; }
float IAController::respondeDelay() const { return minDelay; }
void IAController::ComputeLevels() {}
void IAController::StartIA() {}
void IAController::EndIA() {}
void IAController::AddAP() {}
void IAController::DrawAndInstantiateCards() {}
engine::Routine IAController::CHECKING_NEXT_ACTION() { co_return; }
engine::Routine IAController::CARD_SETUP() { co_return; }
engine::Routine IAController::CHECKING_CARD_AP() { co_return; }
engine::Routine IAController::USING_CARD() { co_return; }
engine::Routine IAController::SWAP() { co_return; }
engine::Routine IAController::CHECKING_HERO_CONDITIONS() { co_return; }
engine::Routine IAController::CHECKING_FRONT_ROW_TARGETS() { co_return; }
engine::Routine IAController::GAME_ENDED() { co_return; }
void IAController::Start() {}
void IAController::OnDestroy() {}
engine::Routine IAController::Act() { co_return; }
void IAController::PickNextCard() {}
