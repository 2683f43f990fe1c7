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

// A view of the world from its object: it looks along the object's forward axis with its up axis
// up, over the whole screen. Screen points count pixels from the bottom-left corner (as the
// mouse does) and carry in z a distance in front of the camera; viewport points are the same
// as fractions of the screen, 0 to 1.
class Camera : public Component {
 public:
  bool orthographic = true;
  // Half the view's height in world units, for an orthographic camera.
  float orthographicSize = 1;
  // The view's vertical angle in degrees, for a perspective camera.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color::Black();
  int depth = 0;

  // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
  static Camera* main();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // The ray from the camera's near plane through the point, along the view.
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  Ray ViewportPointToRay(Vector3 viewportPoint) const;
  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
  Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
  // z of the answer is the point's distance in front of the camera (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
  Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
  Vector3 ScreenToViewportPoint(Vector3 screenPoint) const;
  Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;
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
