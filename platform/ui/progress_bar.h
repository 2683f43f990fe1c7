#pragma once
// A bar showing a value from 0 to 1 on its foreground widget: a filled sprite gets the value as
// its fill amount, any other widget draws only that part of itself. A slider is a bar the
// pointer sets by pressing or dragging along it.

#include "platform/engine/handle.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/pointer.h"

namespace ui {

class Widget;

class ProgressBar : public engine::Component {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  engine::Handle<Widget> foregroundWidget;
  engine::Handle<Widget> backgroundWidget;
  FillDirection fillDirection = FillDirection::LeftToRight;
  int numberOfSteps = 0;  // 0: continuous
  EventDelegate::List onChange;

  static ProgressBar* current();

  float value() const { return m_value; }
  // Clamped to 0..1 (and to the steps); runs the change delegates when it changes.
  void SetValue(float value);
  // Shows the value on the foreground again.
  void ForceUpdate();

  void Start() override { ForceUpdate(); }

 private:
  float m_value = 1;
};

class Slider : public ProgressBar, public PointerHandler {
 public:
  void OnPress(bool isPressed) override;
  void OnDrag(Vector2 delta) override;

 private:
  void SetFromScreen(Vector2 screen);
};

}  // namespace ui
