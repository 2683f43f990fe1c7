#include "battle/conditions/freeze.h"

void Freeze::StartFreeze() {}
void Freeze::DestroyFreeze() {}
void Freeze::Start() { Condition::Start(); }
void Freeze::OnEnd() {}
engine::Routine Freeze::DoFreeze() { co_return; }
