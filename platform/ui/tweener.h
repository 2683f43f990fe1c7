#pragma once
// Property tweens of the interface: position, rotation, scale, alpha, colour, width and height.
// A tweener is a component that runs while it is enabled: after `delay` it moves its property
// from `from` to `to` over `duration` seconds along its easing, once, looping or back and forth.
// Time is the world's scaled game time, or real time with `ignoreTimeScale`. A tween never
// advances in the frame it was started in, so a tween begun between frames reaches its end
// exactly `duration` seconds of steps later. When a one-shot tween ends it disables itself and
// runs `onFinished` with `Tweener::current()` naming it.

#include <functional>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/types.h"

namespace ui {

class Widget;

class Tweener : public engine::Component {
 public:
  enum class Style { Once, Loop, PingPong };
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
  enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

  Style style = Style::Once;
  Method method = Method::Linear;
  // When set, replaces `method`: maps the time fraction (0..1) to the value fraction.
  std::function<float(float)> animationCurve;
  bool ignoreTimeScale = false;
  float delay = 0;
  float duration = 1;
  int tweenGroup = 0;
  EventDelegate::List onFinished;

  static Tweener* current();

  // 0 at `from`, 1 at `to`, before easing.
  float tweenFactor() const { return static_cast<float>(m_factor); }
  Direction direction() const { return m_amountPerDelta < 0 ? Direction::Reverse : Direction::Forward; }
  float amountPerDelta() const;

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  void Toggle();
  // Puts the tween back at its start (the end when playing in reverse) and shows that value.
  void ResetToBeginning();
  // Shows the value at a time fraction.
  void Sample(float factor, bool isFinished);
  // Jumps to the end and finishes as if the time had run out.
  void Finish();
  void SetOnFinished(EventDelegate d) { EventDelegate::Set(onFinished, std::move(d)); }
  void AddOnFinished(EventDelegate d) { EventDelegate::Add(onFinished, std::move(d)); }
  void RemoveOnFinished(const EventDelegate& d) { EventDelegate::Remove(onFinished, d); }

  virtual void SetStartToCurrentValue() = 0;
  virtual void SetEndToCurrentValue() = 0;

  void OnEnable() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m);

 protected:
  // Shows the property at an eased fraction (which may leave 0..1 for bouncing curves).
  virtual void OnUpdate(float factor, bool isFinished) = 0;
  // Starts (or restarts) a tween of type T on the object with the given duration.
  template <class T>
  static T& Begin(engine::GameObject& go, float duration);

 private:
  float Evaluate(float t) const;
  void MarkStart();
  double m_factor = 0;
  double m_delayLeft = 0;
  float m_amountPerDelta = 1000;  // recomputed from the duration
  bool m_started = false;
  int m_startFrame = -1;
};

class TweenPosition : public Tweener {
 public:
  Vector3 from, to;
  bool worldSpace = false;
  Vector3 value() const;
  void SetValue(Vector3 v);
  static TweenPosition& Begin(engine::GameObject& go, float duration, Vector3 pos, bool worldSpace = false);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float f, bool) override { SetValue(from * (1 - f) + to * f); }
};

class TweenRotation : public Tweener {
 public:
  Vector3 from, to;  // Euler angles in degrees
  Vector3 value() const { return transform().localEulerAngles; }
  void SetValue(Vector3 v) { transform().localEulerAngles = v; }
  static TweenRotation& Begin(engine::GameObject& go, float duration, Vector3 euler);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float f, bool) override { SetValue(from * (1 - f) + to * f); }
};

class TweenScale : public Tweener {
 public:
  Vector3 from = Vector3::One(), to = Vector3::One();
  Vector3 value() const { return transform().localScale; }
  void SetValue(Vector3 v) { transform().localScale = v; }
  static TweenScale& Begin(engine::GameObject& go, float duration, Vector3 scale);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float f, bool) override { SetValue(from * (1 - f) + to * f); }
};

// Fades the object's panel when it has one, else its widget.
class TweenAlpha : public Tweener {
 public:
  float from = 1, to = 1;
  float value() const;
  void SetValue(float v);
  static TweenAlpha& Begin(engine::GameObject& go, float duration, float alpha);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float f, bool) override { SetValue(from + (to - from) * f); }
};

class TweenColor : public Tweener {
 public:
  Color from = Color::White(), to = Color::White();
  Color value() const;
  void SetValue(Color c);
  static TweenColor& Begin(engine::GameObject& go, float duration, Color color);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float f, bool) override;
};

class TweenWidth : public Tweener {
 public:
  int from = 100, to = 100;
  int value() const;
  void SetValue(int w);
  static TweenWidth& Begin(Widget& widget, float duration, int width);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float f, bool) override;
};

class TweenHeight : public Tweener {
 public:
  int from = 100, to = 100;
  int value() const;
  void SetValue(int h);
  static TweenHeight& Begin(Widget& widget, float duration, int height);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float f, bool) override;
};

template <class T>
T& Tweener::Begin(engine::GameObject& go, float duration) {
  T* t = go.GetComponent<T>();
  if (!t) t = &go.AddComponent<T>();
  t->m_started = false;
  t->duration = duration;
  t->m_factor = 0;
  t->m_amountPerDelta = 1;
  t->style = Style::Once;
  t->animationCurve = nullptr;
  t->onFinished.clear();
  t->MarkStart();
  t->SetEnabled(true);
  return *t;
}

}  // namespace ui
