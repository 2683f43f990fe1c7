/*
 * Keeps playback state as plain values that advance once per Update by the world's delta time.
 * Animators and particle systems hold a single clock each, while a skeletal animation holds one
 * clock and one queue per numbered track. Set and Add calls only edit that state; a track's
 * completions and hand-overs happen in Update, which then raises onComplete. Tracks, parameters
 * and durations sit in small vectors searched in order.
 */
#include "platform/engine/animation.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace engine {

// ---- animator ----------------------------------------------------------------------------------

void Animator::Play(const std::string& state) {
  m_state = state;
  m_stateTime = 0;
  ++m_playCount;
  onStatePlayed.Raise(state);
}

void Animator::SetBool(const std::string& name, bool value) {
  for (auto& [n, v] : m_bools)
    if (n == name) {
      v = value;
      return;
    }
  m_bools.emplace_back(name, value);
}

bool Animator::GetBool(const std::string& name) const {
  for (auto& [n, v] : m_bools)
    if (n == name) return v;
  // A parameter that was never set reads as false.
  return false;
}

// Triggers pile up: setting the same one twice lets ConsumeTrigger succeed twice.
void Animator::SetTrigger(const std::string& name) { m_triggers.push_back(name); }

bool Animator::ConsumeTrigger(const std::string& name) {
  auto it = std::find(m_triggers.begin(), m_triggers.end(), name);
  if (it == m_triggers.end()) return false;
  m_triggers.erase(it);
  return true;
}

void Animator::Update() { m_stateTime += Time::deltaTime() * speed; }

// ---- skeletal animation ------------------------------------------------------------------------

SkeletonAnimation::Track* SkeletonAnimation::Get(int track, bool create) {
  for (auto& [i, t] : m_tracks)
    if (i == track) return &t;
  if (!create) return nullptr;
  m_tracks.emplace_back(track, Track{});
  return &m_tracks.back().second;
}

float SkeletonAnimation::DurationOf(const std::string& name) const {
  for (auto& [n, d] : durations)
    if (n == name) return d;
  return defaultDuration;
}

void SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  Track* t = Get(track, true);
  t->current = {name, loop, 0};
  t->time = 0;
  t->queue.clear();
}

void SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  Track* t = Get(track, true);
  // An idle track starts the animation at once. A finished one-shot still counts as current, so an
  // addition behind it is queued and takes over in a later Update.
  if (t->current.name.empty()) {
    t->current = {name, loop, 0};
    // Negative time is the delay still to run: with a delay of 0.5 and a duration of 1, completion
    // comes 1.5 seconds later.
    t->time = -delay;
    return;
  }
  t->queue.push_back({name, loop, delay});
}

void SkeletonAnimation::ClearTrack(int track) {
  if (Track* t = Get(track, false)) *t = Track{};
}

std::string SkeletonAnimation::CurrentAnimation(int track) const {
  for (auto& [i, t] : m_tracks)
    if (i == track) return t.current.name;
  return {};
}

std::vector<SkeletonAnimation::Entry> SkeletonAnimation::Queue(int track) const {
  for (auto& [i, t] : m_tracks)
    if (i == track) return t.queue;
  return {};
}

void SkeletonAnimation::Update() {
  const float dt = Time::deltaTime() * timeScale;
  for (auto& [index, t] : m_tracks) {
    if (t.current.name.empty()) continue;
    t.time += dt;
    const float length = DurationOf(t.current.name);
    if (t.time < length) continue;
    // Copied before `current` can be replaced, because the event must name the animation that
    // ended.
    const std::string finished = t.current.name;
    if (t.current.loop) {
      // Keeps the overshoot so loops don't drift: at time 1.1 with length 1, the next pass starts
      // at 0.1.
      t.time -= length;
    } else if (!t.queue.empty()) {
      Entry next = t.queue.front();
      t.queue.erase(t.queue.begin());
      t.current = next;
      t.time = -next.delay;
    } else {
      t.time = length;  // holds its last pose
    }
    const int track = index;
    onComplete.Raise(track, finished);
  }
}

// ---- particles ---------------------------------------------------------------------------------

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  m_playing = true;
  m_time = 0;
  ++m_playCount;
}

void ParticleSystem::Stop() { m_playing = false; }

void ParticleSystem::Update() {
  // Looping systems have no end to time, so they play until Stop.
  if (!m_playing || loop) return;
  m_time += Time::deltaTime();
  if (m_time >= duration) m_playing = false;
}

}  // namespace engine
