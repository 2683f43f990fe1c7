#include "battle/conditions/stun.h"

void Stun::StartStun() {}
void Stun::StopStun() {}
void Stun::Start() { Condition::Start(); }
void Stun::OnEnd() {}
engine::Routine Stun::DoStun() { co_return; }
