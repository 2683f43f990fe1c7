#include "battle/skill/faction_skill_controller.h"

#include "battle/fsm/match_fsm.h"

void FactionSkillController::OnGameStart() {}
void FactionSkillController::Start() {}
