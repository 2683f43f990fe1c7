#pragma once
// Input of one world. A window (or a test) queues what happened; the world applies it at the
// start of the next frame, so every component sees the same input for the whole frame.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

// New keys go at the end: nothing stores these numbers, but appending keeps the old ones stable.
enum class KeyCode { None, Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right, A, D, S, W, LeftControl };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// How the device is held, as its sensors report it; lying flat says nothing of up and down.
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };
// Which way the screen's content is drawn: it turns with the device held upright and keeps its
// way while the device lies flat.
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  // Movement since the previous frame: the sum of every move the finger made in between.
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
  // The fingers on the screen this frame, in the order they landed; a finger that lifted stays
  // one frame with the phase ended (or cancelled). Finger 0 may be the mouse's first button.
  static int touchCount();
  static Touch GetTouch(int index);
  // With multi-touch off only the first finger is reported. On by default.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  // The named axes "Horizontal" (arrows left and right, A and D) and "Vertical" (arrows up and
  // down, S and W), -1 to 1. The raw value is the keys' own: -1, 0 or 1. The smoothed value
  // moves towards it at 3 a second, falls back to 0 at 3 a second once released, and
  // starts from 0 when the direction turns, as a keyboard axis does on the platforms the game
  // came from. An axis that is not one of these logs an error and reads 0.
  static float GetAxis(std::string_view axisName);
  static float GetAxisRaw(std::string_view axisName);
  static Vector3 acceleration();
  static DeviceOrientation deviceOrientation();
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
  // The first button also lands (and lifts) finger 0, and moving the mouse moves that finger.
  static void MouseDown(int button, Vector2 position);
  static void MouseUp(int button, Vector2 position);
  // Fingers of a touch screen. A finger that lands while it is already down lands afresh; a
  // move, lift or cancel of a finger that is not down is logged and dropped.
  static void TouchBegin(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchEnd(int fingerId, Vector2 position);
  static void TouchCancel(int fingerId, Vector2 position);
  static void SetAcceleration(Vector3 value);
  // The screen turns with the device when it is held in one of the four upright ways.
  static void SetDeviceOrientation(DeviceOrientation orientation);
  static void Type(std::string text);
};

}  // namespace engine
