#pragma once
// Column-major 4x4 matrices for the GL side of the renderer. The scene is left-handed with +z
// forward; the projections map view-space +z into GL's clip volume, so the rest of the pipeline
// keeps GL's conventions (clip z in -w..w).
#include "platform/engine/math.h"

namespace estrada {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;

  static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
  // The inverse of a camera's pose (position and rotation, no scale).
  static Mat4 View(Vec3 position, Quat rotation);
  // Vertical field of view in degrees; aspect = width / height; clip distances in metres.
  static Mat4 Perspective(float fovYDeg, float aspect, float nearClip, float farClip);
  // halfHeight in metres.
  static Mat4 Orthographic(float halfHeight, float aspect, float nearClip, float farClip);
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};
Vec4 operator*(const Mat4& a, Vec4 v);

// The 3x3 matrix that carries normals of a TRS object (rotation times inverse scale), column-major.
void NormalMatrix(Quat rotation, Vec3 scale, float out[9]);

// True when the box (local bounds) is entirely outside one plane of the clip volume of mvp.
bool OutsideFrustum(const Mat4& mvp, Vec3 boundsMin, Vec3 boundsMax);

// Where a lamp can light: a ball of its range round it, cut down for a spot to the cone of its
// beam, `axis` (a unit vector) within an angle of `halfAngle` radians.
struct LampReach {
  Vec3 position;
  float range = 0;
  bool spot = false;
  Vec3 axis;
  float halfAngle = 0;
};
// False only when no point of the ball (center, radius) is within the lamp's reach; may be
// true for a ball that just misses it, never false for one it lights.
bool Reaches(const LampReach& lamp, Vec3 center, float radius);

}  // namespace estrada
