#include "battle/conditions/poison.h"

void Poison::StartPoison() {}
void Poison::Start() { Condition::Start(); }
engine::Routine Poison::DoPoison() { co_return; }
