/*
 * Keeps a bar's value and shows it on the foreground widget. SetValue clamps and snaps the value,
 * redraws through ForceUpdate, then runs the change delegates with current() naming this bar. A
 * slider turns the pointer's position into a fraction of its track and passes it to the same
 * SetValue.
 */
#include "platform/ui/progress_bar.h"

#include <cmath>

#include "platform/engine/math.h"
#include "platform/engine/world.h"
#include "platform/ui/root.h"
#include "platform/ui/sprite.h"

namespace ui {

namespace {
struct CurrentBar {
  engine::Handle<ProgressBar> bar;
};
}  // namespace

ProgressBar* ProgressBar::current() { return engine::WorldStatic<CurrentBar>::Get().bar.Get(); }

void ProgressBar::SetValue(float v) {
  v = engine::Mathf::Clamp01(v);
  // Five steps allow 0, 0.25, 0.5, 0.75 and 1: 0.6 * 4 = 2.4 rounds to 2 and gives 0.5.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  if (v == m_value) return;
  m_value = v;
  ForceUpdate();
  auto& slot = engine::WorldStatic<CurrentBar>::Get().bar;
  // A delegate may set another bar; restoring the previous one keeps current() right for the outer
  // call.
  engine::Handle<ProgressBar> previous = slot;
  slot = this;
  EventDelegate::Execute(onChange);
  engine::WorldStatic<CurrentBar>::Get().bar = previous;
}

void ProgressBar::ForceUpdate() {
  Widget* fg = foregroundWidget.Get();
  if (!fg) return;
  if (auto* s = dynamic_cast<Sprite*>(fg); s && s->type == Sprite::Type::Filled) {
    s->SetFillAmount(m_value);
    s->invert = fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    return;
  }
  switch (fillDirection) {
    case FillDirection::LeftToRight: fg->drawRegion = {0, 0, m_value, 1}; break;
    // At 0.25 the region is {0.75, 0, 1, 1}, the right quarter.
    case FillDirection::RightToLeft: fg->drawRegion = {1 - m_value, 0, 1, 1}; break;
    case FillDirection::BottomToTop: fg->drawRegion = {0, 0, 1, m_value}; break;
    case FillDirection::TopToBottom: fg->drawRegion = {0, 1 - m_value, 1, 1}; break;
  }
  fg->MarkAsChanged();
}

void Slider::SetFromScreen(Vector2 screen) {
  // The background spans the whole track; the foreground stands in without one.
  Widget* area = backgroundWidget.Get() ? backgroundWidget.Get() : foregroundWidget.Get();
  if (!area) return;
  const Rect r = area->worldRect();
  const Vector3 p = Screen::ScreenToWorld(screen);
  float v = 0;
  switch (fillDirection) {
    case FillDirection::LeftToRight: v = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
    case FillDirection::RightToLeft: v = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0; break;
    case FillDirection::BottomToTop: v = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
    case FillDirection::TopToBottom: v = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0; break;
  }
  SetValue(v);
}

void Slider::OnPress(bool isPressed) {
  if (isPressed) SetFromScreen(Camera::lastPointerPosition());
}

// Uses the absolute position rather than the delta, so the value cannot drift from the pointer.
void Slider::OnDrag(Vector2) { SetFromScreen(Camera::lastPointerPosition()); }

}  // namespace ui
