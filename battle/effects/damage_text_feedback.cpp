#include "battle/effects/damage_text_feedback.h"

void DamageTextFeedback::BeginDeactivateSelf(float) {}
void DamageTextFeedback::FadeOut() {}
void DamageTextFeedback::DeactivateSelf() {}
engine::Routine DamageTextFeedback::DeactivateAfter(float) { co_return; }
