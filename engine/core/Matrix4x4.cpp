/*
 * Builds, composes and inverts affine transforms, working the unstored fourth row into the
 * arithmetic. TRS takes its sines and cosines from SinCos, and its result can be chained by the
 * product or undone by Inverse.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>

namespace engine {

namespace {

// Sine and cosine of an angle in degrees, exact at multiples of 90 so that a widget turned a
// quarter about x or y is exactly edge-on.
void SinCos(float degrees, float& s, float& c) {
  // fmod keeps the sign of its input, so -90 stays -90, becomes 270 below and still meets an exact
  // case: s = -1, c = 0.
  double d = std::fmod(static_cast<double>(degrees), 360.0);
  if (d < 0) d += 360.0;
  if (d == 0) {
    s = 0, c = 1;
  } else if (d == 90) {
    s = 1, c = 0;
  } else if (d == 180) {
    s = 0, c = -1;
  } else if (d == 270) {
    s = -1, c = 0;
  } else {
    double r = d * 3.14159265358979323846 / 180.0;
    s = static_cast<float>(std::sin(r));
    c = static_cast<float>(std::cos(r));
  }
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 position, Vector3 euler, Vector3 scale) {
  Matrix4x4 r;
  if (euler.x == 0 && euler.y == 0 && euler.z == 0) {
    r.m[0][0] = scale.x, r.m[1][1] = scale.y, r.m[2][2] = scale.z;
  } else {
    float sx, cx, sy, cy, sz, cz;
    SinCos(euler.x, sx, cx);
    SinCos(euler.y, sy, cy);
    SinCos(euler.z, sz, cz);
    // R = Ry * Rx * Rz: z is applied first, then x, then y.
    float rot[3][3] = {
        {cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
        {cx * sz, cx * cz, -sx},
        {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx},
    };
    for (int i = 0; i < 3; ++i) {
      // Scale multiplies columns, not rows, so it acts on the point before the rotation does.
      r.m[i][0] = rot[i][0] * scale.x;
      r.m[i][1] = rot[i][1] * scale.y;
      r.m[i][2] = rot[i][2] * scale.z;
    }
  }
  r.m[0][3] = position.x, r.m[1][3] = position.y, r.m[2][3] = position.z;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
      // The implicit 1 in `o`'s fourth row sits in column 3, so this matrix's own translation is
      // added there alone.
      if (j == 3) v += m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

bool Matrix4x4::Inverse(Matrix4x4& out) const {
  const auto& a = m;
  float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // `out` must not be this matrix: it is reset here while `a` is still read below.
  out = Matrix4x4{};
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  Matrix4x4 r;
  r.m[0][0] = c00 * inv;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  r.m[1][0] = c01 * inv;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  r.m[2][0] = c02 * inv;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  for (int i = 0; i < 3; ++i) {
    // The inverse maps p to L⁻¹(p - t), hence the minus: a plain move by 5 in x inverts to a move
    // by -5.
    r.m[i][3] = -(r.m[i][0] * a[0][3] + r.m[i][1] * a[1][3] + r.m[i][2] * a[2][3]);
  }
  out = r;
  return true;
}

}  // namespace engine
