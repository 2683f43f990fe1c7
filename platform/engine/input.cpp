/*
 * Turns queued input events into a per-frame snapshot that game code reads. InputFeed's methods
 * append to a pending queue; ApplyInput clears the one-frame results, drains the queue in arrival
 * order into keys, mouse, touches, sensors and typed text, and last moves the smoothed axes.
 * Input's getters read the result, so they answer the same until the next ApplyInput, except that
 * the multi-touch switch takes effect at once.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/engine/world_internals.h"

namespace engine {

namespace {

// Feeding and reading both use the world that is current at the call, while ApplyInput works on
// the state of its own world.
InputState& State() { return World::Current().internals().input; }
void Queue(InputState::Pending p) { State().pending.push_back(std::move(p)); }

// How fast a smoothed keyboard axis follows its keys, and falls back once they are released,
// in units a second.
constexpr float kAxisSensitivity = 3;
constexpr float kAxisGravity = 3;

// The axis's slot in InputState::axes, or -1.
int AxisIndex(std::string_view name) {
  if (name == "Horizontal") return 0;
  if (name == "Vertical") return 1;
  return -1;
}

// Opposite directions held together cancel to 0, and two keys for the same direction count once.
// Any axis but 0 is read as vertical, so callers must turn away -1 first.
float RawAxis(const InputState& s, int axis) {
  auto held = [&](KeyCode a, KeyCode b) { return s.held.contains(a) || s.held.contains(b); };
  const bool plus = axis == 0 ? held(KeyCode::Right, KeyCode::D) : held(KeyCode::Up, KeyCode::W);
  const bool minus = axis == 0 ? held(KeyCode::Left, KeyCode::A) : held(KeyCode::Down, KeyCode::S);
  return static_cast<float>(plus) - static_cast<float>(minus);
}

// Lands exactly on the target once it is within a step: from 0.95 towards 1 with a step of 0.3 the
// result is 1, not 1.25.
float MoveTowards(float value, float target, float step) {
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

// The pointer goes into the touches vector, so it must not be kept across a landing or the removal
// of ended touches.
Touch* FindTouch(InputState& s, int fingerId) {
  auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  return it == s.touches.end() ? nullptr : &*it;
}

// A finger already in the list is overwritten where it stands, which keeps its place in the order
// and each id in the list once.
void LandTouch(InputState& s, int fingerId, Vector2 position) {
  const Touch landed{fingerId, position, {}, TouchPhase::Began};
  if (Touch* t = FindTouch(s, fingerId))
    *t = landed;
  else
    s.touches.push_back(landed);
}

// A finger already lifted this frame (or never down) cannot move or lift again; the caller
// decides whether that is worth a log line.
Touch* DownTouch(InputState& s, int fingerId) {
  Touch* t = FindTouch(s, fingerId);
  if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return nullptr;
  return t;
}

// Moves within a frame add up: x going from 10 to 13 to 18 leaves a delta of 8. The delta must be
// taken before the position is overwritten. A lift or cancel does replace Began, so a finger that
// lands and lifts in one frame reads as Ended.
void MoveTouch(Touch& t, Vector2 position, TouchPhase phase) {
  t.deltaPosition = t.deltaPosition + (position - t.position);
  t.position = position;
  // A finger that lands and moves within one frame is still landing for this frame's readers.
  if (phase != TouchPhase::Moved || t.phase != TouchPhase::Began) t.phase = phase;
}

// For touch events the button field carries the finger id.
void FeedTouch(InputState& s, const InputState::Pending& p, TouchPhase phase) {
  Touch* t = DownTouch(s, p.button);
  if (!t) {
    Log::Warning("Input: finger " + std::to_string(p.button) + " is not down; its " +
                 (phase == TouchPhase::Moved ? "move" : phase == TouchPhase::Ended ? "lift" : "cancel") +
                 " is dropped");
    return;
  }
  MoveTouch(*t, p.position, phase);
}

// The screen's way for a device held upright; lying flat (or unknown) keeps the screen's way.
std::optional<ScreenOrientation> ScreenFor(DeviceOrientation o) {
  switch (o) {
    case DeviceOrientation::Portrait: return ScreenOrientation::Portrait;
    case DeviceOrientation::PortraitUpsideDown: return ScreenOrientation::PortraitUpsideDown;
    case DeviceOrientation::LandscapeLeft: return ScreenOrientation::LandscapeLeft;
    case DeviceOrientation::LandscapeRight: return ScreenOrientation::LandscapeRight;
    default: return std::nullopt;
  }
}

}  // namespace

bool Input::GetKey(KeyCode key) { return State().held.contains(key); }
bool Input::GetKeyDown(KeyCode key) { return State().down.contains(key); }
bool Input::GetKeyUp(KeyCode key) { return State().up.contains(key); }
// The range test comes first so that a button outside 0 to 2 reads as not pressed instead of
// indexing past the array.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && State().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && State().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && State().mouseUp[b]; }
Vector3 Input::mousePosition() { return {State().mouse.x, State().mouse.y, 0}; }
int Input::touchCount() {
  const auto& s = State();
  const int count = static_cast<int>(s.touches.size());
  // Further fingers are still tracked while multi-touch is off; they are just not counted, and
  // GetTouch refuses them through this count.
  return s.multiTouch ? count : std::min(count, 1);
}
Touch Input::GetTouch(int index) {
  auto& t = State().touches;
  // An index out of range gives a default Touch, which looks like finger 0 with phase Began, so
  // callers should check touchCount first.
  return index >= 0 && index < touchCount() ? t[index] : Touch{};
}
bool Input::multiTouchEnabled() { return State().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { State().multiTouch = enabled; }

float Input::GetAxis(std::string_view name) {
  const int axis = AxisIndex(name);
  if (axis < 0) {
    Log::Error("Input Axis " + std::string(name) + " is not setup");
    return 0;
  }
  return State().axes[axis];
}

float Input::GetAxisRaw(std::string_view name) {
  const int axis = AxisIndex(name);
  if (axis < 0) {
    Log::Error("Input Axis " + std::string(name) + " is not setup");
    return 0;
  }
  // Worked out from the held keys at each call, whereas GetAxis returns the value ApplyInput
  // stored.
  return RawAxis(State(), axis);
}

Vector3 Input::acceleration() { return State().acceleration; }
DeviceOrientation Input::deviceOrientation() { return State().deviceOrientation; }
ScreenOrientation Screen::orientation() { return State().screenOrientation; }
std::string Input::inputString() { return State().typed; }

void InputFeed::KeyDown(KeyCode key) { Queue({InputState::Pending::KeyDown, key}); }
void InputFeed::KeyUp(KeyCode key) { Queue({InputState::Pending::KeyUp, key}); }
void InputFeed::TapKey(KeyCode key) { Queue({InputState::Pending::Tap, key}); }
void InputFeed::MouseMove(Vector2 p) { Queue({InputState::Pending::MouseMove, KeyCode::None, 0, p}); }
void InputFeed::MouseDown(int b, Vector2 p) { Queue({InputState::Pending::MouseDown, KeyCode::None, b, p}); }
void InputFeed::MouseUp(int b, Vector2 p) { Queue({InputState::Pending::MouseUp, KeyCode::None, b, p}); }
void InputFeed::TouchBegin(int f, Vector2 p) { Queue({InputState::Pending::TouchBegin, KeyCode::None, f, p}); }
void InputFeed::TouchMove(int f, Vector2 p) { Queue({InputState::Pending::TouchMove, KeyCode::None, f, p}); }
void InputFeed::TouchEnd(int f, Vector2 p) { Queue({InputState::Pending::TouchEnd, KeyCode::None, f, p}); }
void InputFeed::TouchCancel(int f, Vector2 p) { Queue({InputState::Pending::TouchCancel, KeyCode::None, f, p}); }
void InputFeed::SetAcceleration(Vector3 v) {
  Queue({InputState::Pending::Accel, KeyCode::None, 0, {}, v});
}
void InputFeed::SetDeviceOrientation(DeviceOrientation o) {
  InputState::Pending p{InputState::Pending::Orientation};
  p.orientation = o;
  Queue(std::move(p));
}
void InputFeed::Type(std::string text) {
  Queue({InputState::Pending::Text, KeyCode::None, 0, {}, {}, std::move(text)});
}

// The order matters: last frame's one-frame results go first, then the events are applied, then
// the axes read the keys those events left held. Running it twice in a frame would wipe the
// presses and releases before anyone read them.
void World::Internals::ApplyInput() {
  InputState& s = input;
  s.down.clear();
  s.up.clear();
  s.typed.clear();
  for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
  // Keys tapped last frame are released now, before this frame's events.
  for (KeyCode k : s.releaseNextFrame)
    if (s.held.erase(k)) s.up.insert(k);
  // Emptied before the queue is drained, because taps handled below add keys that must stay held
  // until the next frame.
  s.releaseNextFrame.clear();
  // Touches that ended last frame are gone; the rest hold still until moved.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  // mouseTouch marks finger 0 as landed by the mouse. Once that finger has left the list the mark
  // goes too.
  if (!FindTouch(s, 0)) s.mouseTouch = false;
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  while (!s.pending.empty()) {
    auto p = std::move(s.pending.front());
    s.pending.pop_front();
    switch (p.kind) {
      case InputState::Pending::KeyDown:
        // The insert succeeds just when the key was not held, so repeated KeyDown events for a
        // held key do not report a new press.
        if (s.held.insert(p.key).second) s.down.insert(p.key);
        break;
      case InputState::Pending::Tap:
        if (s.held.insert(p.key).second) s.down.insert(p.key);
        // Two taps of one key in a frame make one press and one release: the second insert finds
        // the key held, and next frame the second erase finds it gone.
        s.releaseNextFrame.push_back(p.key);
        break;
      case InputState::Pending::KeyUp:
        // A key pressed and released within one frame ends up in both down and up but not in held,
        // so GetKeyDown and GetKeyUp are true while GetKey is false.
        if (s.held.erase(p.key)) s.up.insert(p.key);
        break;
      case InputState::Pending::MouseMove:
        s.mouse = p.position;
        // The mouse drags finger 0 if it landed that finger and the finger has not lifted;
        // otherwise just the pointer position changes.
        if (Touch* t = s.mouseTouch ? DownTouch(s, 0) : nullptr) MoveTouch(*t, p.position, TouchPhase::Moved);
        break;
      case InputState::Pending::MouseDown:
        s.mouse = p.position;
        if (p.button >= 0 && p.button < 3) {
          s.mouseHeld[p.button] = true;
          s.mouseDown[p.button] = true;
        }
        // The mouse's first button is also the finger a phone would report.
        if (p.button == 0) {
          LandTouch(s, 0, p.position);
          s.mouseTouch = true;
        }
        break;
      case InputState::Pending::MouseUp:
        s.mouse = p.position;
        if (p.button >= 0 && p.button < 3) {
          s.mouseHeld[p.button] = false;
          s.mouseUp[p.button] = true;
        }
        // The ended touch stays in the list for this frame's readers and is removed at the start
        // of the next ApplyInput.
        if (Touch* t = p.button == 0 && s.mouseTouch ? DownTouch(s, 0) : nullptr)
          MoveTouch(*t, p.position, TouchPhase::Ended);
        break;
      case InputState::Pending::TouchBegin:
        LandTouch(s, p.button, p.position);
        // A real finger 0 takes over from the mouse, so later mouse moves and releases leave it
        // alone.
        if (p.button == 0) s.mouseTouch = false;
        break;
      case InputState::Pending::TouchMove:
        FeedTouch(s, p, TouchPhase::Moved);
        break;
      case InputState::Pending::TouchEnd:
        FeedTouch(s, p, TouchPhase::Ended);
        break;
      case InputState::Pending::TouchCancel:
        FeedTouch(s, p, TouchPhase::Canceled);
        break;
      case InputState::Pending::Accel:
        s.acceleration = p.accel;
        break;
      case InputState::Pending::Orientation:
        s.deviceOrientation = p.orientation;
        // Lying flat or unknown gives no value here, and the screen keeps its last orientation.
        if (auto screen = ScreenFor(p.orientation)) s.screenOrientation = *screen;
        break;
      case InputState::Pending::Text:
        // Several texts queued for one frame are joined in arrival order.
        s.typed += p.text;
        break;
    }
  }
  // The axes follow this frame's keys by this frame's real step: a paused game still steers.
  for (int axis = 0; axis < 2; ++axis) {
    float& value = s.axes[axis];
    const float target = RawAxis(s, axis);
    // Also taken when opposite keys cancel out, so the axis glides back to 0 as if both were
    // released.
    if (target == 0) {
      value = MoveTowards(value, 0, kAxisGravity * unscaledDeltaTime);
    } else {
      if (value * target < 0) value = 0;  // turning round starts from rest
      // With steps of 0.1 seconds a held key takes the axis through 0.3, 0.6 and 0.9 to 1. Turning
      // from 0.8 to the other side gives -0.3 in the first such frame, since the value was set to
      // 0 just before.
      value = MoveTowards(value, target, kAxisSensitivity * unscaledDeltaTime);
    }
  }
}

}  // namespace engine
