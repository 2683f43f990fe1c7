#include "platform/engine/input.h"

#include "platform/engine/world_internals.h"

namespace engine {

namespace {
InputState& State() { return World::Current().internals().input; }
void Queue(InputState::Pending p) { State().pending.push_back(std::move(p)); }
}  // namespace

bool Input::GetKey(KeyCode key) { return State().held.contains(key); }
bool Input::GetKeyDown(KeyCode key) { return State().down.contains(key); }
bool Input::GetKeyUp(KeyCode key) { return State().up.contains(key); }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && State().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && State().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && State().mouseUp[b]; }
Vector3 Input::mousePosition() { return {State().mouse.x, State().mouse.y, 0}; }
int Input::touchCount() { return static_cast<int>(State().touches.size()); }
Touch Input::GetTouch(int index) {
  auto& t = State().touches;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
Vector3 Input::acceleration() { return State().acceleration; }
std::string Input::inputString() { return State().typed; }

void InputFeed::KeyDown(KeyCode key) { Queue({InputState::Pending::KeyDown, key}); }
void InputFeed::KeyUp(KeyCode key) { Queue({InputState::Pending::KeyUp, key}); }
void InputFeed::TapKey(KeyCode key) { Queue({InputState::Pending::Tap, key}); }
void InputFeed::MouseMove(Vector2 p) { Queue({InputState::Pending::MouseMove, KeyCode::None, 0, p}); }
void InputFeed::MouseDown(int b, Vector2 p) { Queue({InputState::Pending::MouseDown, KeyCode::None, b, p}); }
void InputFeed::MouseUp(int b, Vector2 p) { Queue({InputState::Pending::MouseUp, KeyCode::None, b, p}); }
void InputFeed::SetAcceleration(Vector3 v) {
  Queue({InputState::Pending::Accel, KeyCode::None, 0, {}, v});
}
void InputFeed::Type(std::string text) {
  Queue({InputState::Pending::Text, KeyCode::None, 0, {}, {}, std::move(text)});
}

void World::Internals::ApplyInput() {
  InputState& s = input;
  s.down.clear();
  s.up.clear();
  s.typed.clear();
  for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
  // Keys tapped last frame are released now, before this frame's events.
  for (KeyCode k : s.releaseNextFrame)
    if (s.held.erase(k)) s.up.insert(k);
  s.releaseNextFrame.clear();
  // Touches that ended last frame are gone; the rest hold still until moved.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  while (!s.pending.empty()) {
    auto p = std::move(s.pending.front());
    s.pending.pop_front();
    switch (p.kind) {
      case InputState::Pending::KeyDown:
        if (s.held.insert(p.key).second) s.down.insert(p.key);
        break;
      case InputState::Pending::Tap:
        if (s.held.insert(p.key).second) s.down.insert(p.key);
        s.releaseNextFrame.push_back(p.key);
        break;
      case InputState::Pending::KeyUp:
        if (s.held.erase(p.key)) s.up.insert(p.key);
        break;
      case InputState::Pending::MouseMove:
        s.mouse = p.position;
        for (auto& t : s.touches) {
          t.deltaPosition = p.position - t.position;
          t.position = p.position;
          t.phase = TouchPhase::Moved;
        }
        break;
      case InputState::Pending::MouseDown:
        s.mouse = p.position;
        if (p.button >= 0 && p.button < 3) {
          s.mouseHeld[p.button] = true;
          s.mouseDown[p.button] = true;
        }
        // The mouse's first button is also the one touch a phone would report.
        if (p.button == 0) s.touches.assign(1, Touch{0, p.position, {}, TouchPhase::Began});
        break;
      case InputState::Pending::MouseUp:
        s.mouse = p.position;
        if (p.button >= 0 && p.button < 3) {
          s.mouseHeld[p.button] = false;
          s.mouseUp[p.button] = true;
        }
        if (p.button == 0)
          for (auto& t : s.touches) {
            t.deltaPosition = p.position - t.position;
            t.position = p.position;
            t.phase = TouchPhase::Ended;
          }
        break;
      case InputState::Pending::Accel:
        s.acceleration = p.accel;
        break;
      case InputState::Pending::Text:
        s.typed += p.text;
        break;
    }
  }
}

}  // namespace engine
