// Paint on the region: the road markings (dashed and solid lines, cut short at junctions) and
// the ground's colours.
#include <algorithm>
#include <cmath>

#include "scenes/road_mesh.h"
#include "scenes/scenery_parts.h"

namespace estrada {

namespace scenery_parts {

void ForEachMarking(const RegionMap& map, const MarkingSink& emit) {
  const Color white = Rgb(0.92f, 0.92f, 0.9f), yellow = Rgb(0.95f, 0.72f, 0.1f);
  std::vector<float> junctionRadius(map.junctions.size(), 0.0f);
  for (const Road& r : map.roads)
    if (r.drivable())
      for (int j : r.junction)
        if (j >= 0) junctionRadius[j] = std::max(junctionRadius[j], r.width / 2);
  for (const Road& road : map.roads) {
    if (!road.drivable() || road.kind == "dirt" || road.points.size() < 2) continue;
    std::vector<Vec3> pts = Densify(road.points, 20.0f);
    // Arc length of every point, and the stretches to leave bare round the junctions.
    std::vector<float> at{0};
    for (size_t i = 1; i < pts.size(); ++i) at.push_back(at.back() + Distance(pts[i - 1], pts[i]));
    std::vector<std::pair<float, float>> bare;
    {
      float s = 0;
      for (size_t k = 0; k < road.points.size(); ++k) {
        if (k > 0) s += Distance(road.points[k - 1], road.points[k]);
        int j = road.junction[k];
        if (j >= 0) bare.push_back({s - junctionRadius[j] - 1.0f, s + junctionRadius[j] + 1.0f});
      }
    }
    auto isBare = [&](float s) {
      for (auto [a, b] : bare)
        if (s > a && s < b) return true;
      return false;
    };
    const float half = road.width / 2;
    // Lines as (offset from the centre, dashed, colour).
    struct Line {
      float offset;
      bool dashed;
      Color color;
    };
    std::vector<Line> lines = {{-(half - 0.35f), false, white}, {half - 0.35f, false, white}};
    if (!road.oneWay) {
      if (road.lanes >= 4) {
        lines.push_back({-0.15f, false, yellow});
        lines.push_back({0.15f, false, yellow});
        lines.push_back({-half / 2, true, white});
        lines.push_back({half / 2, true, white});
      } else {
        lines.push_back({0, road.kind == "street" || road.kind == "service", yellow});
      }
    } else {
      for (int l = 1; l < road.lanes; ++l)
        lines.push_back({-half + road.width * l / road.lanes, true, white});
    }
    // Pieces of at most 3 m keep every dash on the road's own straight pieces.
    constexpr float kDash = 3.0f, kPeriod = 9.0f, kPiece = 3.0f;
    // At a bend the strip's corners are mitred, and on a slope the mitred corner lifts or
    // sinks the surface near it: keep the pieces short of the bend by the mitre's reach.
    auto trim = [&](size_t k) {
      if (k == 0 || k + 1 >= pts.size()) return 0.0f;
      Vec3 d0 = (pts[k] - pts[k - 1]).normalized(), d1 = (pts[k + 1] - pts[k]).normalized();
      float c = std::clamp(Dot(d0, d1), -1.0f, 1.0f);
      if (c > 0.996f) return 0.0f;
      return half * std::tan(std::acos(c) / 2) + 0.5f;
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec3 a = pts[i], b = pts[i + 1];
      float len = at[i + 1] - at[i];
      if (len < 1e-3f) continue;
      float keepFrom = trim(i), keepTo = len - trim(i + 1);
      Vec3 dir = (b - a) / len;
      Vec3 right = Vec3{dir.z, 0, -dir.x}.normalized();
      for (const Line& line : lines) {
        float w = line.dashed ? 0.12f : 0.15f;
        for (float s0 = 0; s0 < len; s0 += kPiece) {
          float s1 = std::min(len, s0 + kPiece);
          float mid = at[i] + (s0 + s1) / 2;
          if (isBare(mid)) continue;
          if (line.dashed) {
            // Only the part of this piece inside a dash.
            float p0 = std::fmod(at[i] + s0, kPeriod);
            if (p0 >= kDash) continue;
            s1 = std::min(s1, s0 + (kDash - p0));
          }
          float c0 = std::max(s0, keepFrom), c1 = std::min(s1, keepTo);
          if (c1 - c0 < 0.05f) continue;
          Vec3 p = Lerp(a, b, c0 / len), q = Lerp(a, b, c1 / len);
          Vec3 lift{0, kMarkingLift, 0};
          Vec3 o = right * line.offset, hw = right * (w / 2);
          emit(std::vector<Vec3>{p + o - hw + lift, q + o - hw + lift, q + o + hw + lift,
                                 p + o + hw + lift},
               line.color);
        }
      }
    }
  }
}

}  // namespace scenery_parts

using namespace scenery_parts;

namespace {

// Cheap smooth noise in 0..1 from a few sines, for the ground's patches.
float Patches(float x, float z) {
  float n = std::sin(x * 0.013f + 1.3f) * std::cos(z * 0.011f - 0.7f) +
            0.5f * std::sin(x * 0.041f - z * 0.027f + 2.1f) +
            0.25f * std::sin(x * 0.093f + z * 0.087f);
  return std::clamp(0.5f + n * 0.4f, 0.0f, 1.0f);
}

}  // namespace

Mesh BuildRoadMarkings(const RegionMap& map) {
  MeshBuilder mb;
  ForEachMarking(map,
                 [&](const std::vector<Vec3>& quad, Color c) { mb.Polygon(quad, Vec3::up(), c); });
  return *mb.Build();
}

void PaintGround(Mesh& ground, const RegionMap& map) {
  FreeSpace roads;
  for (const Road& road : map.roads) {
    if (!road.drivable()) continue;
    for (size_t i = 0; i + 1 < road.points.size(); ++i) {
      Obstacle o{Obstacle::Shape::Corridor, Flat(road.points[i]), Flat(road.points[i + 1]),
                 road.width / 2};
      o.road = true;
      roads.Add(o);
    }
  }
  const Color grass = Rgb(0.3f, 0.5f, 0.22f), dryGrass = Rgb(0.5f, 0.55f, 0.27f),
              lush = Rgb(0.2f, 0.42f, 0.17f), earth = Rgb(0.5f, 0.4f, 0.28f),
              sand = Rgb(0.78f, 0.7f, 0.5f), rock = Rgb(0.48f, 0.47f, 0.43f);
  ground.colors.resize(ground.positions.size());
  for (size_t i = 0; i < ground.positions.size(); ++i) {
    Vec3 p = ground.positions[i];
    float n = Patches(p.x, p.z);
    Color c = n < 0.5f ? Mix(lush, grass, n * 2) : Mix(grass, dryGrass, (n - 0.5f) * 2);
    // Fine speckle, so that neighbouring cells differ a little.
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    float speckle = ((h >> 16) & 255) / 255.0f - 0.5f;
    c = Mix(c, speckle > 0 ? dryGrass : lush, std::fabs(speckle) * 0.35f);
    if (p.y > 14) c = Mix(c, rock, std::clamp((p.y - 14) / 8, 0.0f, 0.7f));
    float road = roads.RoadDistance({p.x, p.z}, 30.0f);
    if (road < 30) c = Mix(c, earth, std::clamp(1.0f - road / 30.0f, 0.0f, 1.0f) * 0.65f);
    for (const WaterArea& w : map.water) {
      // Distance outside a convex outline: the largest distance past any of its edges.
      float out = -INFINITY;
      for (size_t k = 0; k < w.outline.size(); ++k) {
        Vec2 a = w.outline[k], b = w.outline[(k + 1) % w.outline.size()];
        Vec2 e = Sub(b, a);
        Vec2 nrm = Vec2{e.y, -e.x};
        float l = Len2(nrm);
        if (l <= 0) continue;
        // Pointing away from the outline's middle.
        Vec2 mid{0, 0};
        for (Vec2 q : w.outline) mid = {mid.x + q.x, mid.y + q.y};
        mid = {mid.x / w.outline.size(), mid.y / w.outline.size()};
        if (Dot2(nrm, Sub(a, mid)) < 0) nrm = {-nrm.x, -nrm.y};
        out = std::max(out, Dot2(Sub({p.x, p.z}, a), nrm) / l);
      }
      if (out < 40) c = Mix(c, sand, std::clamp(1.0f - out / 40.0f, 0.0f, 1.0f));
    }
    ground.colors[i] = {c.r, c.g, c.b};
  }
}

}  // namespace estrada
