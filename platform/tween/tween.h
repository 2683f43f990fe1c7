#pragma once
// Transform tweening: moves, scales and punches of an object, eased by named curves (easing.h).
// Each running tween is a TweenRunner component on the object, stepped by the world's frame loop
// on scaled game time (real time with `ignoreTimeScale`); it never advances in the frame it was
// started in, so a tween begun between frames ends exactly `time` seconds of steps later, at
// exactly its end value. A new tween of one kind (move, scale, position punch, scale punch)
// replaces an unfinished one of the same kind on the object. Punches wobble around the value the
// object had at the start and come back to it.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace tween {

using engine::Vector3;

enum class LoopType { None, Loop, PingPong };
enum class Kind { Move, Scale, PunchPosition, PunchScale };

struct Options {
  float time = 1;
  float delay = 0;
  std::string easeType = "easeOutExpo";
  // Moves: in the parent's space instead of the world's. Punches always work locally.
  bool isLocal = false;
  LoopType loopType = LoopType::None;
  bool ignoreTimeScale = false;
  // Run when the tween ends (never for looping ones).
  std::function<void()> onComplete;
  // Also sent as a message by name to this object when set (the object itself when empty).
  std::string onCompleteMethod;
  engine::Handle<engine::GameObject> onCompleteTarget;
};

class Tween {
 public:
  static void MoveTo(engine::GameObject& object, Vector3 position, float time,
                     std::string_view easeType = "easeOutExpo");
  static void MoveTo(engine::GameObject& object, Vector3 position, const Options& options);
  static void ScaleTo(engine::GameObject& object, Vector3 scale, float time,
                      std::string_view easeType = "easeOutExpo");
  static void ScaleTo(engine::GameObject& object, Vector3 scale, const Options& options);
  static void PunchPosition(engine::GameObject& object, Vector3 amount, float time);
  static void PunchPosition(engine::GameObject& object, Vector3 amount, const Options& options);
  static void PunchScale(engine::GameObject& object, Vector3 amount, float time);
  static void PunchScale(engine::GameObject& object, Vector3 amount, const Options& options);

  // Stops the object's tweens (of one kind), leaving it where they had brought it.
  static void Stop(engine::GameObject& object);
  static void Stop(engine::GameObject& object, Kind kind);
  // How many tweens run on the object.
  static int Count(const engine::GameObject& object);

 private:
  static void Start(engine::GameObject& object, Kind kind, Vector3 to, const Options& options);
};

class TweenRunner : public engine::Component {
 public:
  Kind kind() const { return m_kind; }
  bool finished() const { return m_finished; }
  // Ends the tween where it is, without its completion.
  void Cancel();

  void Update() override;

 private:
  friend class Tween;
  void Apply(float t);
  void Complete();

  Kind m_kind = Kind::Move;
  Options m_options;
  Vector3 m_from, m_to;  // for punches: the start value and the amount
  double m_elapsed = 0;
  double m_delayLeft = 0;
  bool m_forward = true;
  bool m_finished = false;
  int m_startFrame = -1;
};

}  // namespace tween
