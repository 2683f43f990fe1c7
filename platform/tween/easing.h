#pragma once
// Named easing curves. Each maps a fraction of the time (0 to 1) to a value between `start` and
// `end`; "spring", "easeInBack", "easeOutBack", the elastic and bounce curves overshoot or bounce
// on the way. Names match without regard to case ("easeOutCirc" and "easeoutcirc" are one).

#include <string>
#include <string_view>
#include <vector>

namespace tween {

using EaseFunction = float (*)(float start, float end, float t);

// The curve of that name, or null.
EaseFunction FindEase(std::string_view name);
// Every curve's name, in a fixed order.
const std::vector<std::string>& EaseNames();
// The value of a named curve; an unknown name logs a warning and eases linearly.
float Ease(std::string_view name, float start, float end, float t);
// The decaying wobble of punches: 0 at both ends, swinging around 0 by up to `amplitude`.
float Punch(float amplitude, float t);

}  // namespace tween
