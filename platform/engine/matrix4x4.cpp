/*
 * Builds 4x4 transforms and applies them to points. The builders start from the identity and
 * overwrite only the cells they need: translation goes in the last column, scale on the diagonal,
 * rotation in the upper-left 3x3. TRS joins the three, and MultiplyPoint carries a point through
 * the result.
 */
#include "platform/engine/matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
  Matrix4x4 r = Identity();
  r.m[0][3] = offset.x, r.m[1][3] = offset.y, r.m[2][3] = offset.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
  Matrix4x4 r = Identity();
  r.m[0][0] = scale.x, r.m[1][1] = scale.y, r.m[2][2] = scale.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Vector3 eulerDegrees) {
  // Its columns are the world's axes turned as a transform turns them.
  Matrix4x4 r = Identity();
  const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  for (int c = 0; c < 3; ++c) {
    const Vector3 column = RotateByEuler(eulerDegrees, axes[c]);
    r.m[0][c] = column.x, r.m[1][c] = column.y, r.m[2][c] = column.z;
  }
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 translation, Vector3 eulerDegrees, Vector3 scale) {
  // The identity rotation is the common case (the sizing helpers use no other): skip the
  // trigonometry so the result is exact.
  if (eulerDegrees == Vector3::Zero()) {
    Matrix4x4 r = Scale(scale);
    r.m[0][3] = translation.x, r.m[1][3] = translation.y, r.m[2][3] = translation.z;
    return r;
  }
  return Translate(translation) * Rotate(eulerDegrees) * Scale(scale);
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const float v[4] = {p.x, p.y, p.z, 1};
  float out[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r] += m[r][c] * v[c];
  // Every builder here leaves the bottom row at 0, 0, 0, 1, so out[3] is 1 and the division
  // changes nothing. For other matrices a zero out[3] is replaced by 1 to avoid dividing by zero.
  const float w = out[3] != 0 ? out[3] : 1;
  return {out[0] / w, out[1] / w, out[2] / w};
}

// Column lengths lose the sign: a scale of (-2, 3, 1) gives (2, 3).
Vector2 Matrix4x4::lossyScale2D() const {
  return {std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]),
          std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1] + m[2][1] * m[2][1])};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

}  // namespace engine
