#include "platform/render/gl_math.h"

#include <cmath>

namespace estrada {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
  return {a.at(0, 0) * v.x + a.at(0, 1) * v.y + a.at(0, 2) * v.z + a.at(0, 3) * v.w,
          a.at(1, 0) * v.x + a.at(1, 1) * v.y + a.at(1, 2) * v.z + a.at(1, 3) * v.w,
          a.at(2, 0) * v.x + a.at(2, 1) * v.y + a.at(2, 2) * v.z + a.at(2, 3) * v.w,
          a.at(3, 0) * v.x + a.at(3, 1) * v.y + a.at(3, 2) * v.z + a.at(3, 3) * v.w};
}

Mat4 Mat4::TRS(Vec3 p, Quat q, Vec3 s) {
  Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
  Mat4 r;
  r.at(0, 0) = x.x * s.x, r.at(1, 0) = x.y * s.x, r.at(2, 0) = x.z * s.x;
  r.at(0, 1) = y.x * s.y, r.at(1, 1) = y.y * s.y, r.at(2, 1) = y.z * s.y;
  r.at(0, 2) = z.x * s.z, r.at(1, 2) = z.y * s.z, r.at(2, 2) = z.z * s.z;
  r.at(0, 3) = p.x, r.at(1, 3) = p.y, r.at(2, 3) = p.z;
  return r;
}

Mat4 Mat4::View(Vec3 p, Quat q) {
  // Rows are the camera's axes: the transpose of its rotation, then the translation undone.
  Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
  Mat4 r;
  r.at(0, 0) = x.x, r.at(0, 1) = x.y, r.at(0, 2) = x.z, r.at(0, 3) = -Dot(x, p);
  r.at(1, 0) = y.x, r.at(1, 1) = y.y, r.at(1, 2) = y.z, r.at(1, 3) = -Dot(y, p);
  r.at(2, 0) = z.x, r.at(2, 1) = z.y, r.at(2, 2) = z.z, r.at(2, 3) = -Dot(z, p);
  return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
  Mat4 r;
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2 * f * n / (f - n);
  r.at(3, 2) = 1;  // w = view z: in front of a left-handed camera is +z
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 1 / (halfHeight * aspect);
  r.at(1, 1) = 1 / halfHeight;
  r.at(2, 2) = 2 / (f - n);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

void NormalMatrix(Quat q, Vec3 s, float out[9]) {
  auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1 / v : 0.0f; };
  Vec3 cols[3] = {q * Vec3{1, 0, 0} * inv(s.x), q * Vec3{0, 1, 0} * inv(s.y),
                  q * Vec3{0, 0, 1} * inv(s.z)};
  for (int c = 0; c < 3; ++c) {
    out[c * 3 + 0] = cols[c].x;
    out[c * 3 + 1] = cols[c].y;
    out[c * 3 + 2] = cols[c].z;
  }
}

bool OutsideFrustum(const Mat4& mvp, Vec3 mn, Vec3 mx) {
  Vec4 corners[8];
  for (int i = 0; i < 8; ++i) {
    Vec4 p{i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1};
    corners[i] = mvp * p;
  }
  // A plane test per clip plane: culled only when every corner is outside the same plane, so a
  // box straddling the camera is kept.
  auto allOut = [&](auto outside) {
    for (const Vec4& c : corners)
      if (!outside(c)) return false;
    return true;
  };
  return allOut([](const Vec4& c) { return c.x < -c.w; }) ||
         allOut([](const Vec4& c) { return c.x > c.w; }) ||
         allOut([](const Vec4& c) { return c.y < -c.w; }) ||
         allOut([](const Vec4& c) { return c.y > c.w; }) ||
         allOut([](const Vec4& c) { return c.z < -c.w; }) ||
         allOut([](const Vec4& c) { return c.z > c.w; });
}

bool Reaches(const LampReach& lamp, Vec3 center, float radius) {
  const Vec3 v = center - lamp.position;
  const float reach = lamp.range + radius;
  const float lengthSq = Dot(v, v);
  if (lengthSq >= reach * reach) return false;
  if (!lamp.spot || lamp.halfAngle >= 3.14159265f / 2) return true;
  // In the plane holding the axis and the ball's centre: the centre's distance from the line
  // along the edge of the cone, on the outer side of it. That line passes no farther from the
  // centre than the cone does, so a ball it misses by more than its radius is outside the beam.
  const float along = Dot(v, lamp.axis);
  const float across = std::sqrt(std::max(0.0f, lengthSq - along * along));
  return std::cos(lamp.halfAngle) * across - std::sin(lamp.halfAngle) * along < radius;
}

}  // namespace estrada
