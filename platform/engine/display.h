#pragma once
// The screen, cameras and lights: what a renderer reads; headless, they only hold their settings.

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Set by the window (or a test) when its size changes.
  static void SetSize(int width, int height);
  // Seconds without input before the screen may dim; kNeverSleep keeps it awake.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static int sleepTimeout();
  static void SetSleepTimeout(int seconds);
};

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 1;
  Color backgroundColor = Color::Black();
  int depth = 0;
};

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  LightShadows shadows = LightShadows::Soft;
  Color color = Color::White();
  float intensity = 1;
};

}  // namespace engine
