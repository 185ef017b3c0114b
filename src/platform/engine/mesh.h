#pragma once
// Triangle meshes shared by the renderer (drawing) and physics (static colliders). Immutable once
// built and shared by pointer, so one road mesh serves both.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"

namespace estrada {

struct Mesh {
  std::vector<Vec3> positions;  // metres, in the owning object's local space
  std::vector<Vec3> normals;    // one per position, or empty (flat shading)
  std::vector<Vec2> uvs;        // one per position, or empty
  // Linear RGB per position, multiplied with the renderer's colour; empty = white. Lets one mesh
  // carry several paints (a building's walls, roof and windows) in a single draw.
  std::vector<Vec3> colors;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

  size_t triangleCount() const { return indices.size() / 3; }
  // Axis-aligned bounds in local space.
  void Bounds(Vec3& min, Vec3& max) const;

  static std::shared_ptr<const Mesh> Box(Vec3 size);
  static std::shared_ptr<const Mesh> Quad(float width, float depth);  // on the xz plane, up
  static std::shared_ptr<const Mesh> Cylinder(float radius, float width, int segments = 16);
};

}  // namespace estrada
