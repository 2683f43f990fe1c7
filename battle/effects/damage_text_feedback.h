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
  void BeginDeactivateSelf(float time);
  void FadeOut();
  void DeactivateSelf();

 private:
  engine::Routine DeactivateAfter(float time);
};
