/*
 * Turns the region map into triangle meshes that face up. BuildRegionMesh drives the work: it
 * merges the strip of each drivable road, then the junction patches, into one mesh through Append,
 * and notes every index range just before its merge. Ground and water stay separate meshes. The
 * builders here fill in positions and indices only, so normals and uvs have to come from
 * elsewhere. Bounds are taken last, when all three meshes are complete.
 */
#include "scenes/road_mesh.h"

#include <algorithm>
#include <cmath>

namespace estrada {

namespace {

// The unit vector to the right of a heading along d, in the ground plane (x right, z forward).
Vec3 RightOf(Vec3 d) {
  // Height is dropped first, so a climbing road keeps its two edges level with each other. Heading
  // +z (0, 0, 1) gives +x (1, 0, 0).
  Vec3 flat{d.x, 0.0f, d.z};
  flat = flat.normalized();
  return {flat.z, 0.0f, -flat.x};
}


}  // namespace

void Append(Mesh& into, const Mesh& other) {
  // The vertex count before the merge: `other`'s indices start from 0 and are shifted by it.
  uint32_t base = static_cast<uint32_t>(into.positions.size());
  // Per-vertex extras stay only while both sides have them for every vertex.
  bool normals = into.normals.size() == into.positions.size() &&
                 other.normals.size() == other.positions.size();
  // Like the normals test, this must run before the positions grow. An empty `into` passes both, 0
  // == 0, so the first mesh appended keeps its extras.
  bool uvs = into.uvs.size() == into.positions.size() && other.uvs.size() == other.positions.size();
  into.positions.insert(into.positions.end(), other.positions.begin(), other.positions.end());
  if (normals) {
    into.normals.insert(into.normals.end(), other.normals.begin(), other.normals.end());
  } else {
    into.normals.clear();
  }
  if (uvs) {
    into.uvs.insert(into.uvs.end(), other.uvs.begin(), other.uvs.end());
  } else {
    into.uvs.clear();
  }
  for (uint32_t i : other.indices) into.indices.push_back(base + i);
}

void Bounds::Add(Vec3 p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

Mesh BuildRoadStrip(const Road& road) {
  Mesh m;
  if (!road.drivable() || road.points.size() < 2) return m;
  std::vector<Vec3> pts = Densify(road.points, kStripStep);
  const float half = road.width / 2;
  const size_t n = pts.size();
  // On a loop the first and last points borrow each other's segment, so both get the same edge
  // corners and the strip closes without a notch.
  bool closed = n > 2 && Distance(pts.front(), pts.back()) < 1e-3f;
  for (size_t i = 0; i < n; ++i) {
    // Mitred corners: the edge keeps its distance from both neighbouring segments. The mitre is
    // capped so that a sharp bend cannot throw a corner far out.
    Vec3 in = i > 0 ? pts[i] - pts[i - 1] : (closed ? pts[n - 1] - pts[n - 2] : Vec3{});
    Vec3 out = i + 1 < n ? pts[i + 1] - pts[i] : (closed ? pts[1] - pts[0] : Vec3{});
    Vec3 rIn = in.sqrMagnitude() > 0 ? RightOf(in) : RightOf(out);
    Vec3 rOut = out.sqrMagnitude() > 0 ? RightOf(out) : rIn;
    Vec3 r = (rIn + rOut).normalized();
    // With half = 5 m, a right-angle bend has c = 0.71 and its corner lies 7.1 m out. The floor of
    // 0.5 takes over for turns beyond 120 degrees and holds the offset to twice `half`.
    float c = std::max(Dot(r, rOut), 0.5f);
    Vec3 offset = r * (half / c);
    m.positions.push_back(pts[i] - offset);  // left edge
    m.positions.push_back(pts[i] + offset);  // right edge
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Point i owns vertices 2i (left) and 2i + 1 (right); the order left, next left, right makes
    // the face point up.
    uint32_t l0 = 2 * i, r0 = 2 * i + 1, l1 = 2 * i + 2, r1 = 2 * i + 3;
    m.indices.insert(m.indices.end(), {l0, l1, r0, r0, l1, r1});
  }
  return m;
}

Mesh BuildJunctionPatches(const RegionMap& map) {
  constexpr int kSides = 16;
  // Stays 0 where no drivable road meets, as at a junction used by ferry lanes alone, and such a
  // junction gets no patch.
  std::vector<float> radius(map.junctions.size(), 0.0f);
  for (const Road& r : map.roads)
    if (r.drivable())
      for (int j : r.junction)
        if (j >= 0) radius[j] = std::max(radius[j], r.width / 2);
  Mesh m;
  for (size_t j = 0; j < map.junctions.size(); ++j) {
    if (radius[j] <= 0) continue;
    Vec3 c = map.junctions[j].position;
    uint32_t centre = static_cast<uint32_t>(m.positions.size());
    m.positions.push_back(c);
    for (int k = 0; k < kSides; ++k) {
      float a = 2.0f * 3.14159265f * k / kSides;
      m.positions.push_back(c + Vec3{std::cos(a), 0.0f, std::sin(a)} * radius[j]);
    }
    for (int k = 0; k < kSides; ++k) {
      // The modulo joins the last rim point to the first. Angles run from +x towards +z, so q
      // comes before p to face up.
      uint32_t p = centre + 1 + k, q = centre + 1 + (k + 1) % kSides;
      m.indices.insert(m.indices.end(), {centre, q, p});
    }
  }
  return m;
}

Mesh BuildGround(const Terrain& t) {
  Mesh m;
  for (int r = 0; r < t.rows; ++r)
    for (int c = 0; c < t.columns; ++c)
      m.positions.push_back(
          {t.originX + c * t.cell, t.heights[size_t(r) * t.columns + c], t.originZ + r * t.cell});
  for (int r = 0; r + 1 < t.rows; ++r) {
    for (int c = 0; c + 1 < t.columns; ++c) {
      // Vertices were pushed row by row, so r * columns + c finds them; v10 is one cell along x,
      // v01 one along z. A 3 by 3 grid gives 8 triangles.
      uint32_t v00 = r * t.columns + c, v10 = v00 + 1, v01 = v00 + t.columns, v11 = v01 + 1;
      m.indices.insert(m.indices.end(), {v00, v01, v10, v10, v01, v11});
    }
  }
  return m;
}

Mesh BuildWater(const RegionMap& map) {
  Mesh m;
  for (const WaterArea& w : map.water) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (Vec2 p : w.outline) m.positions.push_back({p.x, w.level, p.y});
    // The outline is convex (checked on load): a fan covers it; turn it to face up.
    Vec3 a = m.positions[base], b = m.positions[base + 1], c = m.positions[base + 2];
    // Outlines may run either way round. (0, 0), (10, 0), (10, 10) in (x, z) gives a negative y
    // here, so its fan is reversed. At least three points are required.
    bool up = Cross(b - a, c - a).y > 0;
    for (uint32_t k = 1; k + 1 < w.outline.size(); ++k) {
      if (up)
        m.indices.insert(m.indices.end(), {base, base + k, base + k + 1});
      else
        m.indices.insert(m.indices.end(), {base, base + k + 1, base + k});
    }
  }
  return m;
}

RegionMesh BuildRegionMesh(const RegionMap& map) {
  RegionMesh out;
  for (size_t i = 0; i < map.roads.size(); ++i) {
    Mesh strip = BuildRoadStrip(map.roads[i]);
    if (strip.indices.empty()) continue;
    // Must come before Append, while the index count is still this strip's start. Skipped roads
    // leave no range, so look a road up by the `road` field, not by position in `ranges`.
    out.ranges.push_back({static_cast<int>(i), out.roads.indices.size(), strip.indices.size()});
    Append(out.roads, strip);
  }
  Mesh patches = BuildJunctionPatches(map);
  out.ranges.push_back({-1, out.roads.indices.size(), patches.indices.size()});
  Append(out.roads, patches);
  out.ground = BuildGround(map.terrain);
  out.water = BuildWater(map);
  for (const Mesh* m : {&out.roads, &out.ground, &out.water})
    for (Vec3 p : m->positions) out.bounds.Add(p);
  return out;
}

std::vector<Vec3> Densify(const std::vector<Vec3>& pts, float step) {
  if (pts.empty()) return {};
  std::vector<Vec3> out{pts.front()};
  for (size_t i = 1; i < pts.size(); ++i) {
    // A 50 m segment at step 20 becomes 3 pieces of 16.7 m. The minimum of 1 keeps a repeated
    // point and avoids dividing by zero.
    int n = std::max(1, static_cast<int>(std::ceil(Distance(pts[i - 1], pts[i]) / step)));
    for (int k = 1; k <= n; ++k)
      out.push_back(Lerp(pts[i - 1], pts[i], static_cast<float>(k) / static_cast<float>(n)));
  }
  return out;
}

}  // namespace estrada
