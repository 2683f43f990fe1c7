#pragma once
// A 4x4 transformation matrix for the immediate-mode interface pass (see gui.h): translation,
// rotation (Euler angles in degrees, applied about z, then x, then y) and scale, composed by
// multiplication. Points are column vectors: (a * b) applied to p is a applied to (b applied to p).

#include <array>

#include "platform/engine/math.h"

namespace engine {

struct Matrix4x4 {
  // Row-major: m[row][column].
  std::array<std::array<float, 4>, 4> m{};

  static Matrix4x4 Identity();
  static Matrix4x4 Translate(Vector3 offset);
  static Matrix4x4 Scale(Vector3 scale);
  static Matrix4x4 Rotate(Vector3 eulerDegrees);
  // Scale first, then rotation, then translation.
  static Matrix4x4 TRS(Vector3 translation, Vector3 eulerDegrees, Vector3 scale);

  float Get(int row, int column) const { return m[row][column]; }
  void Set(int row, int column, float value) { m[row][column] = value; }
  Vector3 MultiplyPoint(Vector3 point) const;
  // The matrix's scale along x and y (the lengths of its first two columns).
  Vector2 lossyScale2D() const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
};

}  // namespace engine
