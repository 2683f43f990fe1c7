#include "battle/effects/visual_effect.h"

void VisualEffect::StartEffect(int) {}
void VisualEffect::DestroyThis() {}
void VisualEffect::Shake() {}
engine::Routine VisualEffect::DestroyLater() { co_return; }
