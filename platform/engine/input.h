#pragma once
// Input of one world. A window (or a test) queues what happened; the world applies it at the
// start of the next frame, so every component sees the same input for the whole frame.

#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class KeyCode { None, Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right, A, D, S, W };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static Vector3 acceleration();
  // Text typed this frame.
  static std::string inputString();
};

// What a window or a test feeds in. Applied at the start of the next frame.
class InputFeed {
 public:
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  // Presses and releases a key: down on the next frame, up on the one after.
  static void TapKey(KeyCode key);
  static void MouseMove(Vector2 position);
  static void MouseDown(int button, Vector2 position);
  static void MouseUp(int button, Vector2 position);
  static void SetAcceleration(Vector3 value);
  static void Type(std::string text);
};

}  // namespace engine
