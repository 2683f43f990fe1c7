#pragma once
// Animation and effect components. There is no art here: these keep the state a renderer (or a
// test) reads — which animator state plays, which skeletal animation runs on which track, whether
// a particle system is emitting — and time it on the world's clock.

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

// A state machine of named clips. Playing a state restarts it; parameters are kept by name.
class Animator : public Component {
 public:
  void Play(const std::string& state);
  const std::string& currentState() const { return m_state; }
  // Seconds of (scaled) time since the current state began playing; frozen while disabled.
  float stateTime() const { return m_stateTime; }
  int playCount() const { return m_playCount; }

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  bool ConsumeTrigger(const std::string& name);
  float speed = 1;

  Event<const std::string&> onStatePlayed;

  void Update() override;

 private:
  std::string m_state;
  float m_stateTime = 0;
  int m_playCount = 0;
  std::vector<std::pair<std::string, bool>> m_bools;
  std::vector<std::string> m_triggers;
};

// Skeletal animation: named animations on numbered tracks, each with a queue of what follows.
class SkeletonAnimation : public Component {
 public:
  struct Entry {
    std::string name;
    bool loop = false;
    float delay = 0;
  };
  // Durations by animation name (seconds at time scale 1); unknown names last `defaultDuration`.
  std::vector<std::pair<std::string, float>> durations;
  float defaultDuration = 1;
  float timeScale = 1;

  void SetAnimation(int track, const std::string& name, bool loop);
  void AddAnimation(int track, const std::string& name, bool loop, float delay);
  void ClearTrack(int track);
  // The animation playing on a track, or empty.
  std::string CurrentAnimation(int track) const;
  std::vector<Entry> Queue(int track) const;

  Event<int, const std::string&> onComplete;  // track, animation name

  void Update() override;

 private:
  struct Track {
    Entry current;
    float time = 0;
    std::vector<Entry> queue;
  };
  Track* Get(int track, bool create);
  float DurationOf(const std::string& name) const;
  std::vector<std::pair<int, Track>> m_tracks;
};

class ParticleSystem : public Component {
 public:
  Color startColor = Color::White();
  int sortingOrder = 0;
  float duration = 1;  // seconds one emission lasts unless looping
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const { return m_playing; }
  int playCount() const { return m_playCount; }

  void Awake() override;
  void Update() override;

 private:
  bool m_playing = false;
  float m_time = 0;
  int m_playCount = 0;
};

}  // namespace engine
