#pragma once
// Small static helpers of the interface: the enabled and disabled look of buttons, and the smooth
// noise behind the camera shake.

#include "platform/engine/math.h"

namespace engine {
class GameObject;
}  // namespace engine
namespace ui {
class Button;
}  // namespace ui

namespace Util {

class UIUtils {
 public:
  // The grey of disabled buttons and of things the player does not own yet.
  static constexpr engine::Color kGrayColor{0.5f, 0.5f, 0.5f, 1.f};

  // Every sprite on `root` and below, hidden ones included, takes `tint`.
  static void SetSpritesColor(engine::GameObject& root, engine::Color tint);
  // Opaque white default and hover colours when `state` is true, else white at alpha 0.3.
  static void SetButtonState(ui::Button& button, bool state);
  // Enables or disables the button and tints it: every sprite on it and below gets the default
  // colour (enabled), grey (disabled with `setGrayColor`) or the disabled colour; every label
  // keeps its colour and gets alpha 1 (enabled) or 0.75 (disabled).
  static void SetButtonChildrenStates(ui::Button& button, bool state, bool setGrayColor);
};

// Three-dimensional simplex noise (Stefan Gustavson's 2005 formulation), in double precision.
class Noise {
 public:
  // About 0 to 1.
  static float GetNoise(double pX, double pY, double pZ);
  // The simplex cell a point falls in (the skewed floor), for tests and tools.
  struct Cell {
    int i, j, k;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  static Cell CellOf(double pX, double pY, double pZ);
  // Truncation toward zero for positive values, else truncation minus one: 0 and negative whole
  // numbers fall one lower than their floor. Kept as the noise has always computed it.
  static int FastFloor(double v) { return v > 0 ? static_cast<int>(v) : static_cast<int>(v) - 1; }
};

}  // namespace Util
