#pragma once
// One row of the player-level popup: the experience that reaches the level, the bar of the
// progress towards it and the bonus the level gives to gold, diamonds and hero experience.

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class KingdomLevelItem : public engine::Component {
 public:
  // The tint of the rows of levels not reached yet.
  static constexpr engine::Color kLockedTint{0.5f, 0.5f, 0.5f, 1.f};
  static constexpr float kLockedLabelAlpha = 0.75f;

  engine::Handle<ui::Label> expLabel;
  engine::Handle<ui::Sprite> levelBarSprite;
  engine::Handle<ui::Label> goldLabel, diamondLabel, heroExpLabel;

  // Fills the row of level `index` (1 to 30) against the player's current level and experience.
  void StartSetup(int index);
  // Every sprite of the row white (true) or grey (false); every label at alpha 1 or 0.75 with its
  // colour kept.
  void SetUIState(bool state);
};
