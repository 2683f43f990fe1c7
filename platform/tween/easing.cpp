/*
 * Holds the easing curves and finds them by name. A curve takes start, end and progress t,
 * normally 0 to 1, and returns the value there; the table ties names to curves for FindEase,
 * EaseNames and Ease, which falls back to linear. Most curves run from start to end, but the punch
 * swings around the start and comes back to it.
 */
#include "platform/tween/easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/log.h"

namespace tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Progress is not clamped: from 0 to 10, a t of 1.5 gives 15.
float linear(float s, float e, float t) { return s + (e - s) * t; }

float spring(float s, float e, float t) {
  // The clamp keeps 1 - t from going negative, where a fractional power would give NaN. At t = 1
  // the sine term vanishes and the last factor is 1, so the curve lands on e.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  t = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.f - t, 2.2f) + t) * (1.f + 1.2f * (1.f - t));
  return s + (e - s) * t;
}

float easeInQuad(float s, float e, float t) { return (e - s) * t * t + s; }
float easeOutQuad(float s, float e, float t) { return -(e - s) * t * (t - 2) + s; }
float easeInOutQuad(float s, float e, float t) {
  const float d = e - s;
  t *= 2;
  if (t < 1) return d * 0.5f * t * t + s;
  t -= 1;
  return -d * 0.5f * (t * (t - 2) - 1) + s;
}

float easeInCubic(float s, float e, float t) { return (e - s) * t * t * t + s; }
float easeOutCubic(float s, float e, float t) {
  // Shifting t to the range -1 to 0 turns the ease-in shape around so that it ends flat. At t =
  // 0.5 the cube is -0.125, which gives 0.875 of the distance.
  t -= 1;
  return (e - s) * (t * t * t + 1) + s;
}
float easeInOutCubic(float s, float e, float t) {
  const float d = e - s;
  t *= 2;
  if (t < 1) return d * 0.5f * t * t * t + s;
  t -= 2;
  return d * 0.5f * (t * t * t + 2) + s;
}

float easeInQuart(float s, float e, float t) { return (e - s) * t * t * t * t + s; }
float easeOutQuart(float s, float e, float t) {
  t -= 1;
  // An even power loses the sign of the shifted t, so the curve is negated here, unlike the cubic
  // and quintic ones: at t = 0.5, 1 - 0.0625 gives 0.9375.
  return -(e - s) * (t * t * t * t - 1) + s;
}
float easeInOutQuart(float s, float e, float t) {
  const float d = e - s;
  t *= 2;
  if (t < 1) return d * 0.5f * t * t * t * t + s;
  t -= 2;
  return -d * 0.5f * (t * t * t * t - 2) + s;
}

float easeInQuint(float s, float e, float t) { return (e - s) * t * t * t * t * t + s; }
float easeOutQuint(float s, float e, float t) {
  t -= 1;
  return (e - s) * (t * t * t * t * t + 1) + s;
}
float easeInOutQuint(float s, float e, float t) {
  const float d = e - s;
  t *= 2;
  if (t < 1) return d * 0.5f * t * t * t * t * t + s;
  t -= 2;
  return d * 0.5f * (t * t * t * t * t + 2) + s;
}

float easeInSine(float s, float e, float t) {
  const float d = e - s;
  return -d * std::cos(t * (kPi * 0.5f)) + d + s;
}
float easeOutSine(float s, float e, float t) { return (e - s) * std::sin(t * (kPi * 0.5f)) + s; }
// One half turn of the cosine takes the bracket from 0 to -2, so this in-out curve needs no split.
float easeInOutSine(float s, float e, float t) { return -(e - s) * 0.5f * (std::cos(kPi * t) - 1) + s; }

// The exponential curves only come within 2^-10 of their ends; they are pinned there so a tween
// neither jumps at its start nor stops short of its end.
float easeInExpo(float s, float e, float t) {
  if (t <= 0) return s;
  if (t >= 1) return e;
  // From 0 to 10, t = 0.5 gives 10 * 2^-5, or 0.3125.
  return (e - s) * std::pow(2.f, 10 * (t - 1)) + s;
}
float easeOutExpo(float s, float e, float t) {
  if (t <= 0) return s;
  if (t >= 1) return e;
  return (e - s) * (-std::pow(2.f, -10 * t) + 1) + s;
}
float easeInOutExpo(float s, float e, float t) {
  if (t <= 0) return s;
  if (t >= 1) return e;
  const float d = e - s;
  t *= 2;
  if (t < 1) return d * 0.5f * std::pow(2.f, 10 * (t - 1)) + s;
  // Both halves meet at half the distance: the first approaches 2^0 = 1, and the second starts at
  // -1 + 2 = 1.
  t -= 1;
  return d * 0.5f * (-std::pow(2.f, -10 * t) + 2) + s;
}

// With t slightly past 1 the root's argument turns negative; the max makes it 0 instead of letting
// the result become NaN.
float easeInCirc(float s, float e, float t) { return -(e - s) * (std::sqrt(std::max(0.f, 1 - t * t)) - 1) + s; }
float easeOutCirc(float s, float e, float t) {
  t -= 1;
  return (e - s) * std::sqrt(std::max(0.f, 1 - t * t)) + s;
}
float easeInOutCirc(float s, float e, float t) {
  const float d = e - s;
  t *= 2;
  if (t < 1) return -d * 0.5f * (std::sqrt(std::max(0.f, 1 - t * t)) - 1) + s;
  t -= 2;
  return d * 0.5f * (std::sqrt(std::max(0.f, 1 - t * t)) + 1) + s;
}

// Four arcs of one parabola. As 7.5625 is 2.75 squared, the first reaches the full distance at t =
// 1 / 2.75; the others dip to 0.75, 0.9375 and 0.984375 of it and touch it again at their edges.
// The last ends at 0.015625 + 0.984375 = 1.
float easeOutBounce(float s, float e, float t) {
  const float d = e - s;
  if (t < 1 / 2.75f) return d * (7.5625f * t * t) + s;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return d * (7.5625f * t * t + 0.75f) + s;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return d * (7.5625f * t * t + 0.9375f) + s;
  }
  t -= 2.625f / 2.75f;
  return d * (7.5625f * t * t + 0.984375f) + s;
}
float easeInBounce(float s, float e, float t) {
  const float d = e - s;
  // The ease-out bounce played backwards and upside down, computed from 0 so that s is added only
  // once.
  return d - easeOutBounce(0, d, 1 - t) + s;
}
float easeInOutBounce(float s, float e, float t) {
  const float d = e - s;
  if (t < 0.5f) return easeInBounce(0, d, t * 2) * 0.5f + s;
  return easeOutBounce(0, d, t * 2 - 1) * 0.5f + d * 0.5f + s;
}

// Sets how far the back curves overshoot. From 0 to 10, easeInBack at t = 0.5 gives about -0.88,
// so callers must accept values outside the range from start to end.
constexpr float kBack = 1.70158f;
float easeInBack(float s, float e, float t) { return (e - s) * t * t * ((kBack + 1) * t - kBack) + s; }
float easeOutBack(float s, float e, float t) {
  t -= 1;
  return (e - s) * (t * t * ((kBack + 1) * t + kBack) + 1) + s;
}
float easeInOutBack(float s, float e, float t) {
  const float d = e - s;
  // Each half is scaled by 0.5, which would shrink the overshoot too; the larger constant, about
  // 2.595, makes up for it.
  const float k = kBack * 1.525f;
  t *= 2;
  if (t < 1) return d * 0.5f * (t * t * ((k + 1) * t - k)) + s;
  t -= 2;
  return d * 0.5f * (t * t * ((k + 1) * t + k) + 2) + s;
}

float easeInElastic(float s, float e, float t) {
  const float d = e - s;
  if (t <= 0) return s;
  if (t >= 1) return e;
  // The shift q is a quarter of the period p, so the sine is -1 where the power term is 1. That
  // makes the curve meet e here, and meet s in easeOutElastic. The far end would still be off by
  // up to 2^-10, hence the early returns.
  const float p = 0.3f, q = p / 4;
  t -= 1;
  return -(d * std::pow(2.f, 10 * t) * std::sin((t - q) * (2 * kPi) / p)) + s;
}
float easeOutElastic(float s, float e, float t) {
  const float d = e - s;
  if (t <= 0) return s;
  if (t >= 1) return e;
  const float p = 0.3f, q = p / 4;
  return d * std::pow(2.f, -10 * t) * std::sin((t - q) * (2 * kPi) / p) + d + s;
}
float easeInOutElastic(float s, float e, float t) {
  const float d = e - s;
  if (t <= 0) return s;
  if (t >= 1) return e;
  // The period is longer because t is doubled below. At the middle both halves give half the
  // distance.
  const float p = 0.3f * 1.5f, q = p / 4;
  t *= 2;
  if (t < 1) {
    t -= 1;
    return -0.5f * (d * std::pow(2.f, 10 * t) * std::sin((t - q) * (2 * kPi) / p)) + s;
  }
  t -= 1;
  return d * std::pow(2.f, -10 * t) * std::sin((t - q) * (2 * kPi) / p) * 0.5f + d + s;
}

// Here e - s is only the strength of the swing; the curve ends at s, not at e.
float punchCurve(float s, float e, float t) { return s + Punch(e - s, t); }

// Built on first use. Its order is also the order of EaseNames.
const std::vector<std::pair<std::string, EaseFunction>>& Table() {
  static const std::vector<std::pair<std::string, EaseFunction>> table = {
      {"linear", linear},
      {"spring", spring},
      {"easeInQuad", easeInQuad},
      {"easeOutQuad", easeOutQuad},
      {"easeInOutQuad", easeInOutQuad},
      {"easeInCubic", easeInCubic},
      {"easeOutCubic", easeOutCubic},
      {"easeInOutCubic", easeInOutCubic},
      {"easeInQuart", easeInQuart},
      {"easeOutQuart", easeOutQuart},
      {"easeInOutQuart", easeInOutQuart},
      {"easeInQuint", easeInQuint},
      {"easeOutQuint", easeOutQuint},
      {"easeInOutQuint", easeInOutQuint},
      {"easeInSine", easeInSine},
      {"easeOutSine", easeOutSine},
      {"easeInOutSine", easeInOutSine},
      {"easeInExpo", easeInExpo},
      {"easeOutExpo", easeOutExpo},
      {"easeInOutExpo", easeInOutExpo},
      {"easeInCirc", easeInCirc},
      {"easeOutCirc", easeOutCirc},
      {"easeInOutCirc", easeInOutCirc},
      {"easeInBounce", easeInBounce},
      {"easeOutBounce", easeOutBounce},
      {"easeInOutBounce", easeInOutBounce},
      {"easeInBack", easeInBack},
      {"easeOutBack", easeOutBack},
      {"easeInOutBack", easeInOutBack},
      {"easeInElastic", easeInElastic},
      {"easeOutElastic", easeOutElastic},
      {"easeInOutElastic", easeInOutElastic},
      {"punch", punchCurve},
  };
  return table;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Ignores letter case and returns null for an unknown name, so the caller must test the result
// before calling it.
EaseFunction FindEase(std::string_view name) {
  for (const auto& [n, f] : Table())
    if (SameName(n, name)) return f;
  return nullptr;
}

const std::vector<std::string>& EaseNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& entry : Table()) out.push_back(entry.first);
    return out;
  }();
  return names;
}

// The name is looked up on each call, and an unknown one logs a warning each time.
float Ease(std::string_view name, float start, float end, float t) {
  if (EaseFunction f = FindEase(name)) return f(start, end, t);
  engine::Log::Warning("Unknown easing '" + std::string(name) + "'; easing linearly");
  return linear(start, end, t);
}

float Punch(float amplitude, float t) {
  // Pinned to 0 at both ends, because at t = 1 the sine is not at a zero and a small offset would
  // remain.
  if (t <= 0 || t >= 1) return 0;
  constexpr float period = 0.3f;
  // A sine that dies away by a factor of 2^10 over the run. With amplitude 10, t = 0.075 is a
  // quarter period, so the sine is 1 and the result is about 5.9.
  return amplitude * std::pow(2.f, -10 * t) * std::sin(t * (2 * kPi) / period);
}

}  // namespace tween
