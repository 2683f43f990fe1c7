/*
 * Ends a floating text in two chained coroutines: one waits and then starts the fade, the other
 * waits for the fade's length and switches the object off.
 */
#include "battle/effects/damage_text_feedback.h"

#include "platform/engine/world.h"
#include "platform/ui/tweener.h"

void DamageTextFeedback::BeginDeactivateSelf(float time) { StartCoroutine(FadeAfter(time)); }

void DamageTextFeedback::FadeOut() {
  auto& fade = ui::TweenAlpha::Begin(gameObject(), fadeoutTime, 0.f);
  fade.ignoreTimeScale = true;
  StartCoroutine(DeactivateAfter(fadeoutTime));
}

void DamageTextFeedback::DeactivateSelf() { gameObject().SetActive(false); }

void DamageTextFeedback::ResetVisibility() {
  // Stopped before the alphas are restored, since a fade still enabled could go on writing its
  // own.
  if (auto* fade = GetComponent<ui::TweenAlpha>()) fade->SetEnabled(false);
  if (auto* panel = Canvas()) panel->alpha = 1.f;
  if (auto* label = TextUI()) label->SetAlpha(1.f);
}

engine::Routine DamageTextFeedback::FadeAfter(float time) {
  co_await engine::WaitForSeconds(time);
  FadeOut();
}

engine::Routine DamageTextFeedback::DeactivateAfter(float time) {
  co_await engine::WaitForSeconds(time);
  DeactivateSelf();
}
