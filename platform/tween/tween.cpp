#include "platform/tween/tween.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/easing.h"

namespace tween {

namespace {

// Frames of single-precision time never sum exactly to a duration; this much of a second short
// of the end counts as the end.
constexpr double kEndSlack = 1e-5;

// The three axes eased from `from` to `to`. The easing is found by name once for the three, not
// once per axis; an unknown name goes through Ease for each, which warns as it always did.
Vector3 Eased(const std::string& ease, Vector3 from, Vector3 to, float t) {
  if (EaseFunction f = FindEase(ease)) return {f(from.x, to.x, t), f(from.y, to.y, t), f(from.z, to.z, t)};
  return {Ease(ease, from.x, to.x, t), Ease(ease, from.y, to.y, t), Ease(ease, from.z, to.z, t)};
}

}  // namespace

void Tween::Start(engine::GameObject& object, Kind kind, Vector3 to, const Options& options) {
  Tween::Stop(object, kind);
  auto& r = object.AddComponent<TweenRunner>();
  r.m_kind = kind;
  r.m_options = options;
  if (!FindEase(options.easeType) && kind != Kind::PunchPosition && kind != Kind::PunchScale)
    engine::Log::Warning("Unknown easing '" + options.easeType + "'; easing linearly");
  engine::Transform& t = object.transform();
  switch (kind) {
    case Kind::Move: r.m_from = options.isLocal ? t.localPosition : t.position(); break;
    case Kind::Scale: r.m_from = t.localScale; break;
    case Kind::PunchPosition: r.m_from = t.localPosition; break;
    case Kind::PunchScale: r.m_from = t.localScale; break;
  }
  r.m_to = to;
  r.m_delayLeft = options.delay;
  r.m_startFrame = engine::Time::frameCount();
}

namespace {

Options WithTime(float time, std::string_view ease) {
  Options o;
  o.time = time;
  o.easeType = std::string(ease);
  return o;
}

}  // namespace

void Tween::MoveTo(engine::GameObject& o, Vector3 p, float time, std::string_view ease) {
  MoveTo(o, p, WithTime(time, ease));
}
void Tween::MoveTo(engine::GameObject& o, Vector3 p, const Options& opt) { Start(o, Kind::Move, p, opt); }
void Tween::ScaleTo(engine::GameObject& o, Vector3 s, float time, std::string_view ease) {
  ScaleTo(o, s, WithTime(time, ease));
}
void Tween::ScaleTo(engine::GameObject& o, Vector3 s, const Options& opt) { Start(o, Kind::Scale, s, opt); }
void Tween::PunchPosition(engine::GameObject& o, Vector3 a, float time) {
  PunchPosition(o, a, WithTime(time, "punch"));
}
void Tween::PunchPosition(engine::GameObject& o, Vector3 a, const Options& opt) {
  Start(o, Kind::PunchPosition, a, opt);
}
void Tween::PunchScale(engine::GameObject& o, Vector3 a, float time) { PunchScale(o, a, WithTime(time, "punch")); }
void Tween::PunchScale(engine::GameObject& o, Vector3 a, const Options& opt) {
  Start(o, Kind::PunchScale, a, opt);
}

void Tween::Stop(engine::GameObject& object) {
  for (auto* r : object.GetComponents<TweenRunner>()) r->Cancel();
}

void Tween::Stop(engine::GameObject& object, Kind kind) {
  for (auto* r : object.GetComponents<TweenRunner>())
    if (r->kind() == kind) r->Cancel();
}

int Tween::Count(const engine::GameObject& object) {
  int n = 0;
  for (auto* r : object.GetComponents<TweenRunner>()) n += r->finished() ? 0 : 1;
  return n;
}

void TweenRunner::Cancel() {
  if (m_finished) return;
  m_finished = true;
  SetEnabled(false);
  engine::Object::Destroy(this);
}

void TweenRunner::Apply(float t) {
  engine::Transform& tr = transform();
  switch (m_kind) {
    case Kind::Move: {
      // The end value is set as it is, so a finished move stands exactly on its target.
      const Vector3 v = t >= 1 ? m_to : Eased(m_options.easeType, m_from, m_to, t);
      if (m_options.isLocal) tr.localPosition = v;
      else tr.SetPosition(v);
      break;
    }
    case Kind::Scale:
      tr.localScale = t >= 1 ? m_to : Eased(m_options.easeType, m_from, m_to, t);
      break;
    case Kind::PunchPosition:
      tr.localPosition = m_from + Vector3{Punch(m_to.x, t), Punch(m_to.y, t), Punch(m_to.z, t)};
      break;
    case Kind::PunchScale:
      tr.localScale = m_from + Vector3{Punch(m_to.x, t), Punch(m_to.y, t), Punch(m_to.z, t)};
      break;
  }
}

void TweenRunner::Complete() {
  // Marked and destroyed before the callbacks, so a callback may start the next tween of this
  // kind at once without meeting this one.
  m_finished = true;
  SetEnabled(false);
  engine::Object::Destroy(this);
  std::function<void()> done = m_options.onComplete;
  const std::string method = m_options.onCompleteMethod;
  engine::GameObject* target = m_options.onCompleteTarget.Get();
  if (!target) target = &gameObject();
  engine::Handle<engine::GameObject> keep(target);
  if (done) done();
  if (!method.empty() && keep) keep->SendMessage(method, {}, true);
}

void TweenRunner::Update() {
  if (m_finished || m_startFrame == engine::Time::frameCount()) return;
  double delta = m_options.ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  if (m_delayLeft > 0) {
    m_delayLeft -= delta;
    if (m_delayLeft > 1e-6) return;
    delta = -m_delayLeft;
    m_delayLeft = 0;
  }
  const double time = m_options.time;
  m_elapsed += delta;
  if (time <= 0 || m_elapsed >= time - kEndSlack) {
    switch (m_options.loopType) {
      case LoopType::None:
        Apply(1);
        Complete();
        return;
      case LoopType::Loop:
        m_elapsed = time > 0 ? std::fmod(m_elapsed, time) : 0;
        break;
      case LoopType::PingPong:
        m_elapsed = time > 0 ? std::fmod(m_elapsed, time) : 0;
        m_forward = !m_forward;
        break;
    }
  }
  const float f = time > 0 ? static_cast<float>(m_elapsed / time) : 1.f;
  Apply(m_forward ? f : 1.f - f);
}

}  // namespace tween
