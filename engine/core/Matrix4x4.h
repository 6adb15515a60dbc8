#pragma once
#include "engine/core/Vector3.h"

namespace engine {

// An affine transform of 3D points: a 3x3 linear part and a translation (the implicit fourth
// row is 0 0 0 1). Nodes' local-to-world transforms are built from these.
struct Matrix4x4 {
  // m[row][col]; column 3 is the translation.
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  static Matrix4x4 identity() { return {}; }
  // Translation, then rotation (degrees: z first, then x, then y), then scale, applied to a
  // point in that order from right to left: T * R * S.
  static Matrix4x4 TRS(Vector3 position, Vector3 eulerDegrees, Vector3 scale);

  // The composition: `o` applied first, then this.
  Matrix4x4 operator*(const Matrix4x4& o) const;
  // Transforms a point (with translation).
  Vector3 MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // Transforms a direction (no translation).
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Vector3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
  // The inverse; false (and the identity) when the linear part is singular.
  bool Inverse(Matrix4x4& out) const;
};

}  // namespace engine
