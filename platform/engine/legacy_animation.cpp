/*
 * Plays keyframe clips on an object: curves are evaluated at a state's time and written as floats
 * into transforms or materials. An Animation holds named states, each pairing a shared clip with
 * its own time, weight and fade. Play and CrossFade only set up that playback data. Update then
 * moves weights along their fades, advances the playing states, sends the events they passed and
 * finally blends the curves in Sample. Event handlers can change the state list or destroy the
 * component in the middle of Update, so states are looked up again by name and destruction is
 * checked between steps.
 */
#include "platform/engine/legacy_animation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

// Maps a property name to the float it stands for, through a table of member-pointer pairs: the
// vector within the transform, then the axis within the vector. The result points into `t`, so it
// is good only while that transform lives. Names outside the table give null, which SetAnimated
// ignores.
float* TransformSlot(Transform& t, std::string_view property) {
  struct Entry {
    std::string_view name;
    Vector3 Transform::*vector;
    float Vector3::*axis;
  };
  static constexpr Entry kEntries[] = {
      {"localPosition.x", &Transform::localPosition, &Vector3::x},
      {"localPosition.y", &Transform::localPosition, &Vector3::y},
      {"localPosition.z", &Transform::localPosition, &Vector3::z},
      {"localScale.x", &Transform::localScale, &Vector3::x},
      {"localScale.y", &Transform::localScale, &Vector3::y},
      {"localScale.z", &Transform::localScale, &Vector3::z},
      {"localEulerAngles.x", &Transform::localEulerAngles, &Vector3::x},
      {"localEulerAngles.y", &Transform::localEulerAngles, &Vector3::y},
      {"localEulerAngles.z", &Transform::localEulerAngles, &Vector3::z},
  };
  for (const auto& e : kEntries)
    if (e.name == property) return &(t.*(e.vector).*(e.axis));
  return nullptr;
}

void SetAnimated(GameObject& root, const CurveBinding& binding, float value) {
  Transform* target = binding.path.empty() ? &root.transform() : root.transform().Find(binding.path);
  if (!target) return;  // a clip may animate children the object does not have; as the engine does, skip them
  if (binding.type == AnimatedType::Transform) {
    if (float* slot = TransformSlot(*target, binding.propertyName)) *slot = value;
    return;
  }
  auto* renderer = target->gameObject().GetComponent<Renderer>();
  if (renderer && renderer->sharedMaterial()) renderer->sharedMaterial()->SetAnimatedFloat(binding.propertyName, value);
}

// Folds an ever-growing time into a back-and-forth one between 0 and `length`. With length 2, time
// 3 is 3 within the period of 4, past the turn, and gives 4 - 3 = 1. The guard keeps fmod from
// dividing by a zero period.
float PingPong(float t, float length) {
  if (length <= 0) return 0;
  const float period = std::fmod(t, 2 * length);
  return period <= length ? period : 2 * length - period;
}

}  // namespace

// ---- curves and clips --------------------------------------------------------------------------

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // The search stops at the first key not earlier than the new one, so an equal time is found here
  // and overwritten. Times thus stay distinct, and Evaluate can divide by the span between
  // neighbours.
  if (it != m_keys.end() && it->time == key.time) {
    *it = key;
  } else {
    it = m_keys.insert(it, key);
  }
  return static_cast<int>(it - m_keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (m_keys.empty()) return 0;
  if (time <= m_keys.front().time) return m_keys.front().value;
  if (time >= m_keys.back().time) return m_keys.back().value;
  // The two checks above leave a time strictly inside the keys, so `next` is neither the first key
  // nor the end, and `next - 1` is valid.
  auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float span = b.time - a.time;
  const float s = (time - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per second while `s` runs from 0 to 1, hence the factor `span`. With keys
  // (0, 0) and (2, 10) and flat tangents, time 1 gives s = 0.5 and the value 5.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * span + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * b.inTangent * span;
}

float AnimationClip::length() const {
  float end = 0;
  // Keys are sorted, so each curve's last key is its latest. A clip without keys has length 0.
  for (const auto& c : m_curves)
    if (!c.curve.keys().empty()) end = std::max(end, c.curve.keys().back().time);
  return end;
}

void AnimationClip::SetCurve(std::string relativePath, AnimatedType type, std::string propertyName,
                             AnimationCurve curve) {
  auto it = std::find_if(m_curves.begin(), m_curves.end(), [&](const CurveBinding& b) {
    return b.path == relativePath && b.type == type && b.propertyName == propertyName;
  });
  if (curve.keys().empty()) {
    if (it != m_curves.end()) m_curves.erase(it);
    return;
  }
  if (it != m_curves.end()) {
    it->curve = std::move(curve);
    return;
  }
  m_curves.push_back({std::move(relativePath), type, std::move(propertyName), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // Searching for the first later event, not the first equal one, is what puts a new event behind
  // those already at its time.
  auto it = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  m_events.insert(it, std::move(event));
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  for (const auto& binding : m_curves) SetAnimated(root, binding, binding.curve.Evaluate(time));
}

// ---- the component -----------------------------------------------------------------------------

Animation::Animation(const Animation& other)
    : Component(other), clip(other.clip), playAutomatically(other.playAutomatically), wrapMode(other.wrapMode) {
  // States are duplicated with their progress, so the copy goes on from the same times and weights
  // independently, while the clips themselves stay shared.
  for (const auto& s : other.m_states) m_states.push_back(std::make_unique<AnimationState>(*s));
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip, std::string newName) {
  if (!newClip) {
    Log::Error("Animation.AddClip: no clip given for \"" + newName + "\"");
    return;
  }
  auto state = std::make_unique<AnimationState>();
  state->m_name = newName;
  // Read before the clip pointer is moved from on the next line.
  state->wrapMode = newClip->wrapMode;
  state->m_clip = std::move(newClip);
  for (auto& s : m_states)
    if (s->m_name == newName) {
      // Replacing destroys the old state, so pointers to it dangle and its playback ends; the new
      // one starts disabled, in the same place in the list.
      s = std::move(state);
      return;
    }
  m_states.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(m_states, [&](const auto& s) { return s->m_name == name; });
}

AnimationState* Animation::GetState(std::string_view name) const {
  for (const auto& s : m_states)
    if (s->m_name == name) return s.get();
  return nullptr;
}

std::vector<AnimationState*> Animation::states() const {
  std::vector<AnimationState*> out;
  for (const auto& s : m_states) out.push_back(s.get());
  return out;
}

bool Animation::Play() {
  if (!clip) {
    Log::Warning("Animation.Play: \"" + name() + "\" has no default clip");
    return false;
  }
  // Matches by clip identity, so a default clip added under another name is still found. Otherwise
  // it is added under its own name, which replaces a state of that name playing a different clip.
  for (const auto& s : m_states)
    if (s->m_clip == clip) return Play(s->m_name);
  AddClip(clip, clip->name);
  return Play(clip->name);
}

bool Animation::Play(std::string_view stateName) {
  AnimationState* state = GetState(stateName);
  if (!state) {
    Log::Warning("Animation.Play: \"" + name() + "\" has no state \"" + std::string(stateName) + "\"");
    return false;
  }
  for (const auto& s : m_states)
    if (s.get() != state) s->enabled = false, s->time = 0, s->weight = 0, s->m_fadeRate = 0;
  state->enabled = true;
  state->time = 0;
  state->weight = 1;
  state->m_fadeTarget = 1;
  state->m_fadeRate = 0;
  state->m_fresh = true;
  return true;
}

void Animation::CrossFade(std::string_view stateName, float fadeLength) {
  AnimationState* state = GetState(stateName);
  if (!state) {
    Log::Warning("Animation.CrossFade: \"" + name() + "\" has no state \"" + std::string(stateName) + "\"");
    return;
  }
  // Besides switching at once, this keeps the division below away from zero.
  if (fadeLength <= 0) {
    Play(stateName);
    return;
  }
  const float rate = 1 / fadeLength;
  for (const auto& s : m_states) {
    if (s.get() == state || !s->enabled) continue;
    s->m_fadeTarget = 0;
    s->m_fadeRate = rate;
  }
  // A state already playing, perhaps halfway through fading out, keeps its time and weight and
  // simply turns back towards 1.
  if (!state->enabled) {
    state->enabled = true;
    state->time = 0;
    state->weight = 0;
    state->m_fresh = true;
  }
  state->m_fadeTarget = 1;
  state->m_fadeRate = rate;
}

void Animation::Stop() {
  // Weights can stay as they are, since Play and CrossFade set them again when they enable a
  // state. Nothing is sampled, so the object keeps the values last applied.
  for (const auto& s : m_states) s->enabled = false, s->time = 0, s->m_fadeRate = 0;
}

void Animation::Stop(std::string_view stateName) {
  if (AnimationState* s = GetState(stateName)) s->enabled = false, s->time = 0, s->m_fadeRate = 0;
}

bool Animation::IsPlaying(std::string_view stateName) const {
  const AnimationState* s = GetState(stateName);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(m_states.begin(), m_states.end(), [](const auto& s) { return s->enabled; });
}

WrapMode Animation::EffectiveWrap(const AnimationState& state) const {
  if (state.wrapMode != WrapMode::Default) return state.wrapMode;
  if (state.m_clip && state.m_clip->wrapMode != WrapMode::Default) return state.m_clip->wrapMode;
  return wrapMode != WrapMode::Default ? wrapMode : WrapMode::Once;
}

void Animation::Start() {
  if (playAutomatically && clip) Play();
}

void Animation::Advance(std::size_t index, float delta) {
  AnimationState* state = m_states[index].get();
  const WrapMode wrap = EffectiveWrap(*state);
  const float length = state->length();
  const float previous = state->time;
  const bool fresh = state->m_fresh;
  // Cleared before any event is sent, so a handler that plays this state again can set it anew.
  state->m_fresh = false;
  float now = previous + delta * state->speed;

  // The events passed this step, collected before any runs: a handler may stop, replay or remove
  // the state, or add events to the clip.
  std::vector<AnimationEvent> due;
  // The range is open at its start so that an event on the border of two steps is sent once: steps
  // 0 to 0.1 and 0.1 to 0.2 share 0.1, and only the first takes it. A fresh state includes its
  // start, or an event at time 0 would be missed.
  const auto collect = [&](float from, bool fromIncluded, float to) {
    for (const auto& e : state->m_clip->events())
      if ((fromIncluded ? e.time >= from : e.time > from) && e.time <= to) due.push_back(e);
  };
  bool ended = false;
  if (wrap == WrapMode::Loop && length > 0) {
    if (now < length) {
      collect(previous, fresh, now);
    } else {
      // Laps skipped whole within one step do not repeat their events: a step is a frame.
      collect(previous, fresh, length);
      // With length 1, going from 0.9 to 1.15 sends the events after 0.9 up to 1, then wraps to
      // 0.15 and sends those from 0 to 0.15, both ends included.
      now = std::fmod(now, length);
      collect(0, true, now);
    }
  } else if (wrap == WrapMode::PingPong && length > 0) {
    const float from = PingPong(previous, length), to = PingPong(now, length);
    if (to >= from) collect(from, fresh, to);
  } else if (now >= length) {
    // Clips of zero length also come here, whatever their wrap mode. A ClampForever state stays
    // enabled at `length`, and its next step starts just after that point, so the last events are
    // not sent again.
    collect(previous, fresh, length);
    now = length;
    ended = wrap != WrapMode::ClampForever;
  } else {
    collect(previous, fresh, now);
  }
  state->time = now < 0 ? 0 : now;
  if (ended) {
    // A clip played once leaves the object as its last frame shows it, then rewinds.
    state->m_clip->SampleAnimation(gameObject(), length);
    state->enabled = false;
    state->time = 0;
  }

  for (const auto& e : due) {
    if (IsDestroyed()) return;
    if (e.parameter.IsNone())
      gameObject().SendMessage(e.functionName);
    else
      gameObject().SendMessage(e.functionName, {e.parameter});
  }
}

void Animation::Update() {
  const float delta = Time::deltaTime();
  for (std::size_t i = 0; i < m_states.size(); ++i) {
    AnimationState& s = *m_states[i];
    if (!s.enabled || s.m_fadeRate == 0) continue;
    // A fade of 0.5 seconds has rate 2, so a frame of 0.1 seconds moves the weight by 0.2.
    // Clamping to the target makes the equality test below exact.
    const float step = s.m_fadeRate * delta;
    s.weight = s.weight < s.m_fadeTarget ? std::min(s.m_fadeTarget, s.weight + step)
                                         : std::max(s.m_fadeTarget, s.weight - step);
    if (s.weight == s.m_fadeTarget) {
      s.m_fadeRate = 0;
      if (s.m_fadeTarget == 0) s.enabled = false, s.time = 0;
    }
  }
  // By name, since the events sent while one state advances may add or remove states.
  std::vector<std::string> playing;
  for (const auto& s : m_states)
    if (s->enabled) playing.push_back(s->m_name);
  for (const auto& stateName : playing) {
    if (IsDestroyed()) return;
    // A state that an earlier handler stopped or removed is passed over. One that a handler
    // started, and that was not in the list, first advances in the next Update, though Sample
    // already shows it in this one.
    for (std::size_t i = 0; i < m_states.size(); ++i)
      if (m_states[i]->m_name == stateName && m_states[i]->enabled) {
        Advance(i, delta);
        break;
      }
  }
  if (!IsDestroyed()) Sample();
}

void Animation::Sample() {
  // Each bound property takes the weighted mean of the playing states' values, so a cross-fade
  // moves it from one clip's value to the other's.
  using Key = std::tuple<std::string, AnimatedType, std::string>;
  std::map<Key, std::pair<const CurveBinding*, std::pair<float, float>>> blended;
  for (const auto& s : m_states) {
    if (!s->enabled || s->weight <= 0 || !s->m_clip) continue;
    // Advance lets a ping-pong state's time grow past the clip's end, so it is folded back here
    // before the curves are read.
    const float t = EffectiveWrap(*s) == WrapMode::PingPong ? PingPong(s->time, s->length()) : s->time;
    for (const auto& binding : s->m_clip->curves()) {
      // A new entry starts with a null binding and zero sums. The binding kept serves only to name
      // the target; its curve is not read again.
      auto& [first, sums] = blended[Key{binding.path, binding.type, binding.propertyName}];
      if (!first) first = &binding;
      sums.first += binding.curve.Evaluate(t) * s->weight;
      sums.second += s->weight;
    }
  }
  // Dividing by the summed weight gives 12.5 for values 10 and 20 at weights 0.75 and 0.25. A
  // property that only one playing clip animates takes that clip's full value even at a low
  // weight. Skipping weights of 0 or less above keeps the divisor positive.
  for (const auto& [key, entry] : blended) SetAnimated(gameObject(), *entry.first, entry.second.first / entry.second.second);
}

}  // namespace engine
