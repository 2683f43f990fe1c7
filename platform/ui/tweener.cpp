/*
 * Advances interface tweens frame by frame and writes the eased result to transforms, panels and
 * widgets. Update turns elapsed time into a factor from 0 to 1, Sample clamps and eases it, and
 * the concrete class's OnUpdate blends `from` and `to`. The sign of m_amountPerDelta carries the
 * direction; speed is derived from `duration` on demand. Each static Begin reuses a tween of its
 * type already on the object, so `delay`, `method` and `ignoreTimeScale` keep their earlier
 * settings unless the caller sets them again.
 */
#include "platform/ui/tweener.h"

#include <cmath>
#include <numbers>

#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace ui {

namespace {
struct CurrentTweener {
  engine::Handle<Tweener> tweener;
};
// Frames of single-precision time never sum exactly to a duration; this much short of the end
// (as a fraction of the duration) counts as the end.
constexpr double kEndSlack = 1e-5;

// Four parabolic arcs that touch 1 where they meet. Later arcs shift v to their own centre, so v =
// 0.545454 gives the 0.75 low point, and v = 1 gives 7.5625 * 0.0454546² + 0.984375, about 1.
float BounceLogic(float v) {
  if (v < 0.363636f) return 7.5685f * v * v;
  if (v < 0.727272f) {
    v -= 0.545454f;
    return 7.5625f * v * v + 0.75f;
  }
  if (v < 0.909090f) {
    v -= 0.818181f;
    return 7.5625f * v * v + 0.9375f;
  }
  v -= 0.9545454f;
  return 7.5625f * v * v + 0.984375f;
}
}  // namespace

Tweener* Tweener::current() { return engine::WorldStatic<CurrentTweener>::Get().tweener.Get(); }

void Tweener::DeclareMethods(engine::MethodTable& m) {
  m.Add("PlayForward", &Tweener::PlayForward);
  m.Add("PlayReverse", &Tweener::PlayReverse);
  m.Add("ResetToBeginning", &Tweener::ResetToBeginning);
  m.Add("Toggle", &Tweener::Toggle);
}

// Only the sign of the stored field matters here: a duration of 0.5 gives 2 or -2 per second. The
// 1000 avoids dividing by zero.
float Tweener::amountPerDelta() const {
  const float magnitude = duration > 0 ? 1.f / duration : 1000.f;
  return m_amountPerDelta < 0 ? -magnitude : magnitude;
}

void Tweener::MarkStart() { m_startFrame = engine::Time::frameCount(); }

void Tweener::OnEnable() { MarkStart(); }

// Leaves m_factor and m_started alone, so a tween stopped halfway continues from there and does
// not wait out its delay again.
void Tweener::Play(bool forward) {
  m_amountPerDelta = forward ? 1.f : -1.f;
  SetEnabled(true);
  MarkStart();
}

void Tweener::Toggle() {
  m_amountPerDelta = -m_amountPerDelta;
  SetEnabled(true);
  MarkStart();
}

// Clearing m_started makes the next Update load `delay` again. The enabled state is not touched.
void Tweener::ResetToBeginning() {
  m_started = false;
  m_factor = m_amountPerDelta < 0 ? 1.0 : 0.0;
  Sample(static_cast<float>(m_factor), false);
}

float Tweener::Evaluate(float t) const {
  // A custom curve is returned unclamped and bypasses the end-point checks below, so it must
  // itself give 0 and 1 at the ends if the tween is to land on them.
  if (animationCurve) return animationCurve(t);
  // The built-in curves meet the end points exactly, so a finished tween shows `to` itself.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float pi = std::numbers::pi_v<float>;
  switch (method) {
    case Method::Linear: return t;
    case Method::EaseIn: return 1.f - std::sin(0.5f * pi * (1.f - t));
    case Method::EaseOut: return std::sin(0.5f * pi * t);
    case Method::EaseInOut: return t - std::sin(2.f * pi * t) / (2.f * pi);
    case Method::BounceIn: return BounceLogic(t);
    case Method::BounceOut: return 1.f - BounceLogic(1.f - t);
  }
  return t;
}

void Tweener::Sample(float factor, bool isFinished) {
  const float t = factor < 0 ? 0.f : (factor > 1 ? 1.f : factor);
  OnUpdate(Evaluate(t), isFinished);
}

void Tweener::Finish() {
  m_factor = m_amountPerDelta < 0 ? 0.0 : 1.0;
  Sample(static_cast<float>(m_factor), true);
  // Disabled before the callbacks run, so a callback that restarts this tween is not undone
  // afterwards.
  SetEnabled(false);
  auto& slot = engine::WorldStatic<CurrentTweener>::Get().tweener;
  // Saved and put back so that a tween finishing inside another's callback leaves current() naming
  // the outer one again.
  engine::Handle<Tweener> previous = slot;
  slot = this;
  EventDelegate::Execute(onFinished);
  engine::WorldStatic<CurrentTweener>::Get().tweener = previous;
}

void Tweener::Update() {
  if (m_startFrame == engine::Time::frameCount()) return;
  double delta = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  // `delay` is read at the first counted update, not at the start, so it can still be set after
  // Begin returns.
  if (!m_started) {
    m_started = true;
    m_delayLeft = delay;
  }
  if (m_delayLeft > 0) {
    m_delayLeft -= delta;
    if (m_delayLeft > 1e-6) return;
    // With 0.05 s of delay left and a 0.08 s frame, m_delayLeft becomes -0.03 and the tween
    // advances by 0.03 s.
    delta = -m_delayLeft;  // the part of this frame after the delay ran out
    m_delayLeft = 0;
  }
  const bool forward = m_amountPerDelta >= 0;
  if (duration <= 0) m_factor = forward ? 1.0 : 0.0;
  else m_factor += amountPerDelta() * delta;

  if (style == Style::Loop) {
    // Keeps the overshoot: 1.25 wraps to 0.25, and in reverse -0.25 wraps to 0.75.
    if (m_factor > 1) m_factor -= std::floor(m_factor);
    else if (m_factor < 0) m_factor -= std::floor(m_factor);
  } else if (style == Style::PingPong) {
    if (m_factor > 1) {
      // Reflects the overshoot: 1.2 becomes 0.8 and the direction flips; at the other end -0.2
      // becomes 0.2.
      m_factor = 1 - (m_factor - std::floor(m_factor));
      m_amountPerDelta = -m_amountPerDelta;
    } else if (m_factor < 0) {
      m_factor = -m_factor;
      m_factor -= std::floor(m_factor);
      m_amountPerDelta = -m_amountPerDelta;
    }
  }

  const bool done = style == Style::Once &&
                    (duration <= 0 || (forward ? m_factor >= 1 - kEndSlack : m_factor <= kEndSlack));
  if (done) Finish();
  else Sample(static_cast<float>(m_factor), false);
}

// ---- the concrete tweens ----------------------------------------------------------------------

Vector3 TweenPosition::value() const {
  return worldSpace ? transform().position() : transform().localPosition;
}

void TweenPosition::SetValue(Vector3 v) {
  if (worldSpace) transform().SetPosition(v);
  else transform().localPosition = v;
}

TweenPosition& TweenPosition::Begin(engine::GameObject& go, float duration, Vector3 pos, bool worldSpace) {
  auto& t = Tweener::Begin<TweenPosition>(go, duration);
  // Must precede value(), which reads world or local position according to this flag.
  t.worldSpace = worldSpace;
  t.from = t.value();
  t.to = pos;
  return t;
}

TweenRotation& TweenRotation::Begin(engine::GameObject& go, float duration, Vector3 euler) {
  auto& t = Tweener::Begin<TweenRotation>(go, duration);
  t.from = t.value();
  t.to = euler;
  return t;
}

TweenScale& TweenScale::Begin(engine::GameObject& go, float duration, Vector3 scale) {
  auto& t = Tweener::Begin<TweenScale>(go, duration);
  t.from = t.value();
  t.to = scale;
  return t;
}

float TweenAlpha::value() const {
  // The panel takes precedence here and in SetValue, so `from` is read from the same property that
  // the tween writes.
  if (auto* p = GetComponent<Panel>()) return p->alpha;
  if (auto* w = GetComponent<Widget>()) return w->alpha();
  return 1.f;
}

void TweenAlpha::SetValue(float v) {
  if (auto* p = GetComponent<Panel>()) p->alpha = v;
  else if (auto* w = GetComponent<Widget>()) w->SetAlpha(v);
}

TweenAlpha& TweenAlpha::Begin(engine::GameObject& go, float duration, float alpha) {
  auto& t = Tweener::Begin<TweenAlpha>(go, duration);
  t.from = t.value();
  t.to = alpha;
  return t;
}

Color TweenColor::value() const {
  auto* w = GetComponent<Widget>();
  return w ? w->color() : Color::White();
}

void TweenColor::SetValue(Color c) {
  if (auto* w = GetComponent<Widget>()) w->SetColor(c);
}

void TweenColor::OnUpdate(float f, bool) {
  SetValue({from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
            from.a + (to.a - from.a) * f});
}

TweenColor& TweenColor::Begin(engine::GameObject& go, float duration, Color color) {
  auto& t = Tweener::Begin<TweenColor>(go, duration);
  t.from = t.value();
  t.to = color;
  return t;
}

int TweenWidth::value() const {
  auto* w = GetComponent<Widget>();
  return w ? w->width() : 0;
}

void TweenWidth::SetValue(int v) {
  if (auto* w = GetComponent<Widget>()) w->SetWidth(v);
}

void TweenWidth::OnUpdate(float f, bool) {
  // Rounds to the nearest unit, halves away from zero: from 100 to 201 at f = 0.5 gives 150.5, so
  // 151. The widget clamps negative widths from an overshooting curve to 0.
  SetValue(static_cast<int>(std::lround(from + (to - from) * static_cast<double>(f))));
}

TweenWidth& TweenWidth::Begin(Widget& widget, float duration, int width) {
  auto& t = Tweener::Begin<TweenWidth>(widget.gameObject(), duration);
  t.from = t.value();
  t.to = width;
  return t;
}

int TweenHeight::value() const {
  auto* w = GetComponent<Widget>();
  return w ? w->height() : 0;
}

void TweenHeight::SetValue(int v) {
  if (auto* w = GetComponent<Widget>()) w->SetHeight(v);
}

void TweenHeight::OnUpdate(float f, bool) {
  SetValue(static_cast<int>(std::lround(from + (to - from) * static_cast<double>(f))));
}

TweenHeight& TweenHeight::Begin(Widget& widget, float duration, int height) {
  auto& t = Tweener::Begin<TweenHeight>(widget.gameObject(), duration);
  t.from = t.value();
  t.to = height;
  return t;
}

}  // namespace ui
