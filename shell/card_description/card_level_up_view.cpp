/*
 * Pulses the marker's border and scrolls its arrows: Start sets both going, and OnEnable restarts
 * the arrows on later showings.
 */
#include "shell/card_description/card_level_up_view.h"

#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"

void CardLevelUpView::Start() {
  if (auto* widget = GetComponent<ui::Widget>())
    if (engine::Transform* parent = transform().parent()) widget->SetAnchor(&parent->gameObject());
  if (ui::Sprite* border = borderSprite.Get()) {
    auto& pulse = ui::TweenAlpha::Begin(border->gameObject(), kPulseSeconds, kPulseAlpha);
    pulse.style = ui::Tweener::Style::PingPong;
  }
  m_started = true;
  StartArrows();
}

void CardLevelUpView::OnEnable() {
  // The engine stopped the arrows when the marker was hidden.
  if (m_started && !m_animation.IsRunning()) StartArrows();
}

void CardLevelUpView::StartArrows() { m_animation = StartCoroutine("AnimateArrows", AnimateArrows()); }

engine::Routine CardLevelUpView::AnimateArrows() {
  for (;;) {
    // The handle is read anew at each step, so a missing texture skips the step but does not end
    // the routine.
    if (ui::Texture* arrows = arrowTexture.Get()) {
      engine::Rect uv = arrows->uvRect;
      uv.y -= kArrowStep;
      // From 0, a hundred steps of 0.01 lead to about -1, some 5 seconds at 0.05 each; past that
      // the offset returns to 0 and so stays bounded.
      if (uv.y < -1.f) uv.y = 0.f;
      arrows->uvRect = uv;
      arrows->MarkAsChanged();
    }
    co_await engine::WaitForSeconds(kArrowStepSeconds);
  }
}
