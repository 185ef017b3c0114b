/*
 * Builds one indexed triangle mesh out of simple solids, flat polygons and copies of other meshes.
 * Shapes add their corners through Vertex, which keeps the attribute arrays parallel, and their
 * triangles through Triangle, which settles the winding from an outward direction; Append alone
 * may write indices itself. The shape methods return the builder so that calls chain, and each
 * adds to what is already there. Build hands out a copy of the result.
 */
#include "platform/world/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace estrada {

namespace {

constexpr float kPi = 3.14159265358979f;

// Alpha plays no part, and channels above 1 count as white too.
bool IsWhite(Color c) { return c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f; }

}  // namespace

uint32_t MeshBuilder::Vertex(Vec3 p, Vec3 n, Vec2 uv, Color c) {
  // Colours are stored only once a vertex needs them. The first one that is not white fills in
  // white for those before it: after four white vertices, a red fifth finds four entries waiting
  // and lands at index 4, level with its position.
  if (!IsWhite(c) && !coloured_) {
    coloured_ = true;
    mesh_.colors.assign(mesh_.positions.size(), Vec3::one());
  }
  mesh_.positions.push_back(p);
  mesh_.normals.push_back(n);
  mesh_.uvs.push_back(uv);
  if (coloured_) mesh_.colors.push_back({c.r, c.g, c.b});
  return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  const auto& p = mesh_.positions;
  // The cross product points to the side from which a, b, c run counter-clockwise. For (0,0,0),
  // (1,0,0), (0,0,1) it is (0,-1,0), so with outward up the dot product is -1 and b and c trade
  // places.
  if (Dot(Cross(p[b] - p[a], p[c] - p[a]), outward) < 0) std::swap(b, c);
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// Corners must lie in one plane and go round a convex outline, in either direction. The face gets
// vertices of its own, so its edges against neighbouring faces stay sharp.
void MeshBuilder::Face(const std::vector<Vec3>& corners, Vec3 outward, Color c) {
  if (corners.size() < 3) return;
  Vec3 n = outward.normalized();
  // Planar UVs in metres along the face's own axes, so textures tile at a steady size.
  Vec3 u = std::fabs(n.y) > 0.9f ? Vec3{1, 0, 0} : Cross(Vec3::up(), n).normalized();
  // Near-vertical normals take x as u because their cross product with up shrinks to nothing. A
  // wall facing +z gets u = x and v = y, so its corner (3,2,5) maps to (3,2).
  Vec3 v = Cross(n, u);
  std::vector<uint32_t> idx;
  idx.reserve(corners.size());
  for (const Vec3& q : corners) idx.push_back(Vertex(q, n, {Dot(q, u), Dot(q, v)}, c));
  // A fan from the first corner: five corners give (0,1,2), (0,2,3) and (0,3,4).
  for (size_t i = 1; i + 1 < idx.size(); ++i) Triangle(idx[0], idx[i], idx[i + 1], n);
}

MeshBuilder& MeshBuilder::Box(Vec3 center, Vec3 size, Color color, Quat rotation) {
  Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[a] * sign;
      Vec3 e1 = axes[(a + 1) % 3], e2 = axes[(a + 2) % 3];
      std::vector<Vec3> quad;
      for (auto [s1, s2] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        // The sum has 1 or -1 on each axis, and scaling by the half size makes it a corner. For
        // size (2,4,6), the +x face's first corner is (1,-1,-1) scaled to (1,-2,-3). Rotation
        // comes after, so the size is measured along the box's own axes.
        Vec3 local = Scale(n + e1 * static_cast<float>(s1) + e2 * static_cast<float>(s2), h);
        quad.push_back(center + rotation * local);
      }
      Face(quad, rotation * n, color);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cylinder(Vec3 center, float radius, float length, Color color,
                                   Quat rotation, int segments, bool caps) {
  // Equal radii make the slope zero, so the side normals stand square to the axis.
  return Cone(center, radius, radius, length, color, rotation, segments, caps);
}

MeshBuilder& MeshBuilder::Cone(Vec3 center, float r0, float r1, float length, Color color,
                               Quat rotation, int segments, bool caps) {
  segments = std::max(3, segments);
  float hl = length / 2;
  // The side's normal leans by the cone's slope.
  float slope = (r0 - r1) / std::max(length, 1e-6f);
  auto at = [&](float y, float r, float a) {
    return center + rotation * Vec3{std::cos(a) * r, y, std::sin(a) * r};
  };
  std::vector<uint32_t> bottom, top;
  // One column more than there are segments: the last repeats the first one's place but has u = 1
  // instead of 0, so the texture closes without running backwards over the last segment.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 n = (rotation * Vec3{std::cos(a), slope, std::sin(a)}).normalized();
    float t = static_cast<float>(i) / static_cast<float>(segments);
    bottom.push_back(Vertex(at(-hl, r0, a), n, {t, 0}, color));
    top.push_back(Vertex(at(hl, r1, a), n, {t, 1}, color));
  }
  for (int i = 0; i < segments; ++i) {
    // Taken at the middle of the segment, this direction serves only to settle the winding; the
    // shading normals are those stored above.
    float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
    Vec3 out = rotation * Vec3{std::cos(a), 0, std::sin(a)};
    auto s = static_cast<size_t>(i);
    // At a zero radius the end's points coincide, so the triangle with two corners there would
    // have no area.
    if (r0 > 0) Triangle(bottom[s], bottom[s + 1], top[s], out);
    if (r1 > 0) Triangle(top[s], bottom[s + 1], top[s + 1], out);
  }
  if (caps) {
    for (auto [y, r] : {std::pair{-hl, r0}, {hl, r1}}) {
      if (r <= 0) continue;
      std::vector<Vec3> ring;
      for (int i = 0; i < segments; ++i)
        ring.push_back(at(y, r, 2 * kPi * static_cast<float>(i) / static_cast<float>(segments)));
      // The cap adds its own ring of vertices, as the side's normals would round off the rim.
      Face(ring, rotation * Vec3{0, y > 0 ? 1.0f : -1.0f, 0}, color);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Sphere(Vec3 center, float radius, Color color, int rings,
                                 int segments) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  std::vector<std::vector<uint32_t>> grid;
  // The first and last rows gather at the poles but keep a vertex per column, each with its own u.
  for (int j = 0; j <= rings; ++j) {
    float phi = kPi * static_cast<float>(j) / static_cast<float>(rings);  // from the top down
    std::vector<uint32_t> row;
    for (int i = 0; i <= segments; ++i) {
      float theta = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      row.push_back(Vertex(center + n * radius, n,
                           {static_cast<float>(i) / static_cast<float>(segments),
                            static_cast<float>(j) / static_cast<float>(rings)},
                           color));
    }
    grid.push_back(std::move(row));
  }
  for (size_t j = 0; j < static_cast<size_t>(rings); ++j) {
    for (size_t i = 0; i < static_cast<size_t>(segments); ++i) {
      uint32_t a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i], d = grid[j + 1][i + 1];
      Vec3 out = (mesh_.positions[a] + mesh_.positions[d]) * 0.5f - center;
      if (j > 0) Triangle(a, b, d, out);  // the top row's upper triangles are degenerate
      // The bottom row's c and d share the lower pole, so this half is left out there. With 4
      // rings and 8 segments, 2 * 8 * 3 = 48 triangles remain.
      if (j + 1 < static_cast<size_t>(rings)) Triangle(a, d, c, out);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Extrude(const std::vector<Vec2>& profile, float depth, Vec3 center,
                                  Color color, Quat rotation) {
  if (profile.size() < 3) return *this;
  // The average of the corners lies inside a convex profile, which lets the side walls find their
  // outward direction whichever way the profile runs.
  Vec2 mid{};
  for (Vec2 p : profile) mid = {mid.x + p.x, mid.y + p.y};
  mid = {mid.x / static_cast<float>(profile.size()), mid.y / static_cast<float>(profile.size())};
  float hd = depth / 2;
  auto at = [&](Vec2 p, float z) { return center + rotation * Vec3{p.x, p.y, z}; };
  std::vector<Vec3> front, back;
  for (Vec2 p : profile) {
    front.push_back(at(p, hd));
    back.push_back(at(p, -hd));
  }
  Face(front, rotation * Vec3{0, 0, 1}, color);
  Face(back, rotation * Vec3{0, 0, -1}, color);
  for (size_t i = 0; i < profile.size(); ++i) {
    size_t k = (i + 1) % profile.size();
    Vec2 edgeMid{(profile[i].x + profile[k].x) / 2 - mid.x, (profile[i].y + profile[k].y) / 2 - mid.y};
    Vec2 e{profile[k].x - profile[i].x, profile[k].y - profile[i].y};
    Vec3 n{e.y, -e.x, 0};  // perpendicular to the edge, turned to point away from the middle
    // For the square (0,0), (2,0), (2,2), (0,2) the first edge gives n = (0,-2) and edgeMid =
    // (0,-1); the product is 2, so n already points out.
    if (n.x * edgeMid.x + n.y * edgeMid.y < 0) n = -n;
    Face({front[i], front[k], back[k], back[i]}, rotation * n.normalized(), color);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Polygon(const std::vector<Vec3>& corners, Vec3 outward, Color color) {
  Face(corners, outward, color);
  return *this;
}

MeshBuilder& MeshBuilder::Append(const Mesh& m, Vec3 at, Quat rotation, Vec3 scale,
                                 Color color) {
  size_t n = m.positions.size();
  auto place = [&](uint32_t i) { return at + rotation * Scale(m.positions[i], scale); };
  auto paint = [&](uint32_t i) {
    // A colour, uv or normal array counts only when it has one entry per position. Vertex colours
    // are multiplied by the tint; without them the tint stands alone.
    if (m.colors.size() != n) return color;
    return Color{color.r * m.colors[i].x, color.g * m.colors[i].y, color.b * m.colors[i].z, 1};
  };
  auto uv = [&](uint32_t i) { return m.uvs.size() == n ? m.uvs[i] : Vec2{}; };
  if (m.normals.size() != n) {
    // Flat-shaded source: each triangle gets its own corners with its face's normal.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      uint32_t t[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
      if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
      Vec3 a = place(t[0]), b = place(t[1]), c = place(t[2]);
      Vec3 fn = Cross(b - a, c - a).normalized();
      // Mirroring reverses the placed corners, so their cross product points inwards. Once fn is
      // negated, Triangle sees the mismatch and swaps the winding to suit.
      if (scale.x * scale.y * scale.z < 0) fn = -fn;
      uint32_t v[3];
      for (int k = 0; k < 3; ++k) v[k] = Vertex(place(t[k]), fn, uv(t[k]), paint(t[k]));
      Triangle(v[0], v[1], v[2], fn);
    }
    return *this;
  }
  // Read before the vertices go in, so source index i becomes base + i: with 24 vertices present,
  // index 3 becomes 27.
  uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
  for (uint32_t i = 0; i < n; ++i) {
    Vec3 nn = m.normals[i];
    // Normals divide by the scale to stay square to a stretched surface: with scale (2,1,1), the
    // direction (1,1,0) becomes (0.5,1,0) before normalizing. No scale component may be zero here.
    nn = (rotation * Vec3{nn.x / scale.x, nn.y / scale.y, nn.z / scale.z}).normalized();
    Vertex(place(i), nn, uv(i), paint(i));
  }
  // A mirroring scale turns faces inside out; swap the winding back.
  bool mirrored = scale.x * scale.y * scale.z < 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) continue;
    uint32_t a = base + m.indices[i], b = base + m.indices[i + 1], c = base + m.indices[i + 2];
    if (mirrored) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  return *this;
}

// Copying lets the builder go on adding without touching meshes already handed out. A mesh with
// only white vertices carries no colour array.
std::shared_ptr<const Mesh> MeshBuilder::Build() const {
  auto m = std::make_shared<Mesh>(mesh_);
  if (!coloured_) m->colors.clear();
  return m;
}

}  // namespace estrada
