#include "match/matchmaking/match_making_handler.h"

void MatchMakingHandler::OnClickBack() {}
void MatchMakingHandler::OnClickEditCard() {}
void MatchMakingHandler::OnClickEditTeam() {}
void MatchMakingHandler::OnEnable() {}
void MatchMakingHandler::OnDisable() {}
void MatchMakingHandler::Start() {}
void MatchMakingHandler::Update() {}
