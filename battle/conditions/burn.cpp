#include "battle/conditions/burn.h"

void Burn::StartBurn() {}
void Burn::StopBurn() {}
void Burn::ConditionDestroyed() {}
void Burn::Start() { Condition::Start(); }
void Burn::OnEnd() {}
engine::Routine Burn::DoBurn() { co_return; }
