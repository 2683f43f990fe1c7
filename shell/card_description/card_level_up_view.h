#pragma once
// The level-up marker the card widgets place over a card that can be upgraded: a border that
// pulses and arrows that scroll upwards for as long as the marker is shown. Hiding the marker
// stops the arrows; showing it again starts them anew.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/sprite.h"

class CardLevelUpView : public engine::Component {
 public:
  static constexpr float kPulseAlpha = 0.3f;
  static constexpr float kPulseSeconds = 1.f;
  // The arrows move by this part of their image every step; one whole image is a full cycle.
  static constexpr float kArrowStep = 0.01f;
  static constexpr float kArrowStepSeconds = 0.05f;

  engine::Handle<ui::Sprite> borderSprite;
  engine::Handle<ui::Texture> arrowTexture;

  // The arrows' routine runs now.
  bool IsAnimating() const { return m_animation.IsRunning(); }

  void Start() override;
  void OnEnable() override;

 private:
  engine::Routine AnimateArrows();
  void StartArrows();

  engine::RoutineHandle m_animation;
  // Set once Start began the arrows: before that an enable only waits for Start.
  bool m_started = false;
};
