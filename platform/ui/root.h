#pragma once
// The screen and the interface roots. The interface lives in a world plane seen by an
// orthographic view whose height spans two world units (-1 to 1), centred on the origin; a root
// scales its subtree so that one unit of a widget's local space is one interface pixel. Screen
// points count pixels from the bottom-left corner, as the engine's mouse position does.

#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/types.h"

namespace ui {

class Screen {
 public:
  // The screen's size in pixels: the engine's (engine::Screen::SetSize), 1280 x 720 until a
  // window or a test sets it.
  static int width();
  static int height();
  // A screen point to the interface plane (z = 0) and back.
  static Vector3 ScreenToWorld(Vector2 screen);
  static Vector2 WorldToScreen(Vector3 world);
  // World units per screen pixel.
  static float worldPerPixel();
};

class Root : public engine::Component {
 public:
  // Flexible: one interface pixel is one screen pixel. Constrained: the interface is always
  // `manualHeight` pixels high and scales with the screen.
  enum class Scaling { Flexible, Constrained };

  Scaling scalingStyle = Scaling::Flexible;
  int manualHeight = 720;

  // The interface's height in its own pixels.
  int activeHeight() const;
  // Interface pixels per screen pixel.
  float pixelSizeAdjustment() const;
  // The roots that are enabled, in the order they were enabled.
  static std::vector<Root*> list();
  // The nearest root at or above the object, or null.
  static Root* Find(const engine::GameObject& object);

  void Awake() override { ApplyScale(); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { ApplyScale(); }

 private:
  void ApplyScale();
};

}  // namespace ui
