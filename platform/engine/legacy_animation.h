#pragma once
// The legacy clip animation: a component that holds named states, each playing a clip of curves
// bound to properties of the object (or of a child by path) and of its renderer's material, and
// calling methods by name, through the method tables, when its time passes a clip's events.
// Clips can be made at run time; stepped keys (an infinite tangent) hold their value until the
// next key, which is how flip-books jump from cell to cell.
//
// Each frame, in the component's Update, every playing state advances by the scaled delta time
// times its speed; the events it passed are sent in time order, then the curves of all playing
// states are applied, blended by their weights while a cross-fade runs.

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/value.h"

namespace engine {

// What a state does at its clip's end. `Default` defers to the clip, then to the component, and
// is `Once` when nothing says otherwise. `Clamp` is another name of `Once`.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  static constexpr float kStepped = std::numeric_limits<float>::infinity();

  // Keeps the keys in time order; a key at the time of another replaces it. Answers its index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  const std::vector<Keyframe>& keys() const { return m_keys; }
  int length() const { return static_cast<int>(m_keys.size()); }
  // Hermite between keys, the value held when either tangent of the span is infinite, and the
  // first or last value outside the keys. 0 without keys.
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> m_keys;
};

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  // Passed as the method's one argument when set; the method takes none otherwise.
  Value parameter;
};

// What a curve animates: a float of the transform ("localPosition.x", "localScale.y",
// "localEulerAngles.z") or of the renderer's shared material ("_MainTex.offset.x", see Material).
enum class AnimatedType { Transform, Material };

struct CurveBinding {
  std::string path;  // "/"-separated names from the animated object; empty for the object itself
  AnimatedType type = AnimatedType::Transform;
  std::string propertyName;
  AnimationCurve curve;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = {}) : name(std::move(name)) {}

  std::string name;
  WrapMode wrapMode = WrapMode::Default;
  float frameRate = 60;

  // The time of the clip's last key.
  float length() const;
  // Sets the binding's curve, replacing the one it had; a curve without keys removes it.
  void SetCurve(std::string relativePath, AnimatedType type, std::string propertyName, AnimationCurve curve);
  void ClearCurves() { m_curves.clear(); }
  const std::vector<CurveBinding>& curves() const { return m_curves; }
  // Kept in time order; events at one time run in the order they were added.
  void AddEvent(AnimationEvent event);
  const std::vector<AnimationEvent>& events() const { return m_events; }
  // Sets the bound properties of `root` (and its children) to the clip's values at `time`.
  void SampleAnimation(GameObject& root, float time) const;

 private:
  std::vector<CurveBinding> m_curves;
  std::vector<AnimationEvent> m_events;
};

class AnimationState {
 public:
  const std::string& name() const { return m_name; }
  // Shared with every state and component that holds the same clip: events added to it show in
  // all of them.
  const std::shared_ptr<AnimationClip>& clip() const { return m_clip; }
  float length() const { return m_clip ? m_clip->length() : 0; }
  float time = 0;
  float speed = 1;
  float weight = 0;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Default;
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }

 private:
  friend class Animation;
  std::string m_name;
  std::shared_ptr<AnimationClip> m_clip;
  float m_fadeTarget = 1;
  float m_fadeRate = 0;  // weight per second towards the target; 0 when not fading
  bool m_fresh = false;  // played this frame: events at the state's start time are still due
};

class Animation : public Component {
 public:
  static constexpr float kDefaultFadeLength = 0.3f;

  Animation() = default;
  Animation(const Animation& other);

  // The clip Play() plays; shared, not copied.
  std::shared_ptr<AnimationClip> clip;
  // Plays the default clip when the component starts.
  bool playAutomatically = true;
  // The wrap mode of states whose own and whose clip's are both Default.
  WrapMode wrapMode = WrapMode::Default;

  // Adds a state of that name playing the clip (replacing a state of the same name).
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string newName);
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(m_states.size()); }
  // The state of that name, or null. Valid until states are added or removed.
  AnimationState* GetState(std::string_view name) const;
  AnimationState* operator[](std::string_view name) const { return GetState(name); }
  std::vector<AnimationState*> states() const;

  // Plays from the start, stopping every other state; false (and a logged warning) when there
  // is no such state. Play() plays the default clip, adding its state when it has none.
  bool Play();
  bool Play(std::string_view name);
  // Fades the named state in, from the start unless it is playing, and every other playing state
  // out over `fadeLength` seconds; those stop once faded out.
  void CrossFade(std::string_view name, float fadeLength = kDefaultFadeLength);
  // Stops and rewinds every state, or one.
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // Applies the playing states' values now, without advancing time.
  void Sample();

  void Start() override;
  void Update() override;

 private:
  WrapMode EffectiveWrap(const AnimationState& state) const;
  // Advances one state and sends the events it passes; false when the state was removed while
  // its events ran.
  void Advance(std::size_t index, float delta);

  std::vector<std::unique_ptr<AnimationState>> m_states;
};

}  // namespace engine
