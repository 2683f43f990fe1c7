#pragma once
// Small value types of the interface toolkit: pivots, four-component vectors for clip regions,
// and axis-aligned bounds. Everything is single precision, as the engine is.

#include <algorithm>
#include <limits>

#include "platform/engine/math.h"

namespace ui {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Where a widget's position sits inside its rectangle.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The pivot as fractions of the width and height, measured from the bottom-left corner.
inline Vector2 PivotOffset(Pivot p) {
  switch (p) {
    case Pivot::TopLeft: return {0.f, 1.f};
    case Pivot::Top: return {0.5f, 1.f};
    case Pivot::TopRight: return {1.f, 1.f};
    case Pivot::Left: return {0.f, 0.5f};
    case Pivot::Center: return {0.5f, 0.5f};
    case Pivot::Right: return {1.f, 0.5f};
    case Pivot::BottomLeft: return {0.f, 0.f};
    case Pivot::Bottom: return {0.5f, 0.f};
    case Pivot::BottomRight: return {1.f, 0.f};
  }
  return {0.5f, 0.5f};
}

// Clip regions are kept as centre (x, y) and size (z = width, w = height).
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vector4, Vector4) = default;
};

// Axis-aligned bounds. An empty bounds encloses nothing until the first point is added.
struct Bounds {
  Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::max()};
  Vector3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
              std::numeric_limits<float>::lowest()};

  bool IsEmpty() const { return min.x > max.x; }
  void Encapsulate(Vector3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  // Empty bounds read as a zero box at the origin.
  Vector3 center() const { return IsEmpty() ? Vector3{} : (min + max) * 0.5f; }
  Vector3 size() const { return IsEmpty() ? Vector3{} : max - min; }
};

inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace ui
