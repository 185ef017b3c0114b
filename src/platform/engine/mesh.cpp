/*
 * Builds simple shapes as indexed triangle lists and measures the bounds of a mesh. The builders
 * fill positions, normals and texture coordinates in step, one of each per vertex, and then add
 * indices that refer to them. In every triangle the cross product of its first two edges points
 * along the outward normal, so a new shape must keep that order. The result is handed out as a
 * pointer to const, which keeps shared meshes unchanged.
 */
#include "platform/engine/mesh.h"

#include <cmath>

namespace estrada {

void Mesh::Bounds(Vec3& mn, Vec3& mx) const {
  // An empty mesh gives a zero-size box at the origin, the same answer as a single point there.
  if (positions.empty()) {
    mn = mx = Vec3{};
    return;
  }
  mn = mx = positions[0];
  for (const Vec3& p : positions) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
  }
}

std::shared_ptr<const Mesh> Mesh::Box(Vec3 s) {
  auto m = std::make_shared<Mesh>();
  Vec3 h = s * 0.5f;
  // Six faces, four corners each, so every face has its own normal.
  const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& nn : n) {
    // u must be at right angles to the normal, so the two y faces take x and the others take y.
    Vec3 u = std::fabs(nn.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Cross(nn, u);
    uint32_t base = static_cast<uint32_t>(m->positions.size());
    const float c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& cc : c) {
      Vec3 p = nn + u * cc[0] + v * cc[1];
      // p is a corner of the cube from -1 to 1, so it is scaled by half the size: a size of 4
      // along x puts the corners at x = -2 and 2.
      m->positions.push_back(Scale(p, h));
      m->normals.push_back(nn);
      m->uvs.push_back({(cc[0] + 1) / 2, (cc[1] + 1) / 2});
    }
    // Wind so the face looks outward along its normal.
    if (Dot(Cross(u, v), nn) > 0)
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  return m;
}

std::shared_ptr<const Mesh> Mesh::Quad(float w, float d) {
  auto m = std::make_shared<Mesh>();
  float x = w / 2, z = d / 2;
  m->positions = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}};
  m->normals.assign(4, {0, 1, 0});
  m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

std::shared_ptr<const Mesh> Mesh::Cylinder(float r, float width, int segments) {
  auto m = std::make_shared<Mesh>();
  // Axis along x, as a wheel on its axle.
  float hw = width / 2;
  // Runs one step past the last segment, so the seam has two vertex pairs in the same place, with
  // texture coordinates 0 and 1. With 16 segments that makes 34 vertices and 32 triangles, all on
  // the curved side; the ends stay open.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 n{0, std::cos(a), std::sin(a)};
    m->positions.push_back({-hw, n.y * r, n.z * r});
    m->positions.push_back({hw, n.y * r, n.z * r});
    m->normals.push_back(n);
    m->normals.push_back(n);
    m->uvs.push_back({0, static_cast<float>(i) / static_cast<float>(segments)});
    m->uvs.push_back({1, static_cast<float>(i) / static_cast<float>(segments)});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t a = 2 * static_cast<uint32_t>(i);
    m->indices.insert(m->indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return m;
}

}  // namespace estrada
