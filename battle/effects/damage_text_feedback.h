#pragma once
// One pooled floating text: shows a while, fades out and returns to its pool.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

class DamageTextFeedback : public engine::Component {
 public:
  engine::Handle<ui::Label> textUI;
  engine::Handle<ui::Panel> canvas;
  float fadeoutTime = 0.5f;

  ui::Label* TextUI() const { return textUI.Get(); }
  ui::Panel* Canvas() const { return canvas.Get(); }
  // After `time` seconds of game time, FadeOut.
  void BeginDeactivateSelf(float time);
  // Fades to transparent over fadeoutTime seconds of real time and deactivates after as many
  // seconds of game time, which returns the text to its pool.
  void FadeOut();
  void DeactivateSelf();
  // Makes a text taken from the pool fully visible again: the last use left it faded out.
  void ResetVisibility();

 private:
  engine::Routine FadeAfter(float time);
  engine::Routine DeactivateAfter(float time);
};
