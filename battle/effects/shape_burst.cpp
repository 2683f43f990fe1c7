/*
 * Enabling starts separate tweens for scale, flight and fade on the same object; they run side by
 * side and end together.
 */
#include "battle/effects/shape_burst.h"

#include "platform/ui/tweener.h"

void ShapeBurst::OnEnable() {
  auto& go = gameObject();
  go.transform().localScale = engine::Vector3::One() * startScale;
  ui::TweenScale::Begin(go, duration, engine::Vector3::One() * endScale).method = ui::Tweener::Method::EaseOut;
  if (travel != engine::Vector3{}) {
    ui::TweenPosition::Begin(go, duration, go.transform().localPosition + travel).method = ui::Tweener::Method::EaseOut;
  }
  if (fade) {
    auto& alpha = ui::TweenAlpha::Begin(go, duration, 0.f);
    // Fully seen for the first half, so a short mark still reads.
    alpha.delay = duration * 0.5f;
    // With a duration of 0.5 the fade waits 0.25 s and then runs for 0.25 s.
    alpha.duration = duration * 0.5f;
    alpha.from = 1.f;
  }
}
