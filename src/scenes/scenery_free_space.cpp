// The free space the scenery keeps off: the turned-rectangle geometry and what the map puts in it.
#include <algorithm>
#include <cmath>

#include "scenes/road_mesh.h"
#include "scenes/scenery_parts.h"

namespace estrada::scenery_parts {

float PointBoxDistance(Vec2 p, Vec2 h) {
  float dx = std::max(std::fabs(p.x) - h.x, 0.0f), dy = std::max(std::fabs(p.y) - h.y, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

float PointSegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = Sub(b, a);
  float l2 = Dot2(ab, ab);
  float t = l2 > 0 ? std::clamp(Dot2(Sub(p, a), ab) / l2, 0.0f, 1.0f) : 0.0f;
  return Len2(Sub(p, {a.x + ab.x * t, a.y + ab.y * t}));
}

// Liang-Barsky: does the segment a-b (box-local) touch the box [-h, h]?
bool SegmentHitsBox(Vec2 a, Vec2 b, Vec2 h) {
  float t0 = 0, t1 = 1;
  Vec2 d = Sub(b, a);
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x + h.x, h.x - a.x, a.y + h.y, h.y - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    float t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

float SegmentRectDistance(const Rect2& r, Vec2 a, Vec2 b) {
  Vec2 la = r.Local(a), lb = r.Local(b);
  if (SegmentHitsBox(la, lb, r.h)) return 0;
  float best = std::min(PointBoxDistance(la, r.h), PointBoxDistance(lb, r.h));
  for (int i = 0; i < 4; ++i) best = std::min(best, PointSegmentDistance(r.Corner(i), a, b));
  return best;
}

bool RectsOverlap(const Rect2& a, const Rect2& b) {
  for (const Rect2* r : {&a, &b}) {
    for (Vec2 axis : {r->u, r->v}) {
      float ra = a.h.x * std::fabs(Dot2(a.u, axis)) + a.h.y * std::fabs(Dot2(a.v, axis));
      float rb = b.h.x * std::fabs(Dot2(b.u, axis)) + b.h.y * std::fabs(Dot2(b.v, axis));
      if (std::fabs(Dot2(Sub(b.c, a.c), axis)) > ra + rb) return false;
    }
  }
  return true;
}

// Everything the scenery keeps off, from the map.
void AddMapObstacles(const RegionMap& map, FreeSpace& fs) {
  std::vector<float> junctionRadius(map.junctions.size(), 0.0f);
  for (const Road& road : map.roads) {
    if (road.points.size() < 2) continue;
    if (!road.drivable()) {
      // A ferry lane: the boats lie on it, keep a boat's width clear at every height.
      for (size_t i = 0; i + 1 < road.points.size(); ++i)
        fs.Add({Obstacle::Shape::Corridor, Flat(road.points[i]), Flat(road.points[i + 1]), 9.0f});
      continue;
    }
    for (int j : road.junction)
      if (j >= 0) junctionRadius[j] = std::max(junctionRadius[j], road.width / 2);
    // The strip's mitred corners reach a little past half the width at bends.
    std::vector<Vec3> pts = Densify(road.points, 20.0f);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Obstacle o{Obstacle::Shape::Corridor, Flat(pts[i]), Flat(pts[i + 1]), road.width / 2 + 0.6f};
      o.y1 = std::max(pts[i].y, pts[i + 1].y) + kRoadClearance;
      o.road = true;
      fs.Add(o);
    }
  }
  for (size_t j = 0; j < map.junctions.size(); ++j) {
    if (junctionRadius[j] <= 0) continue;
    Obstacle o{
        Obstacle::Shape::Disc, Flat(map.junctions[j].position), {}, junctionRadius[j] + 0.6f};
    o.y1 = map.junctions[j].position.y + kRoadClearance;
    o.road = true;
    fs.Add(o);
  }
  for (const Railway& rw : map.railways)
    for (size_t i = 0; i + 1 < rw.points.size(); ++i)
      fs.Add({Obstacle::Shape::Corridor, Flat(rw.points[i]), Flat(rw.points[i + 1]), 3.5f});
  auto visit = [&](auto&& self, const Place& p) -> void {
    // A map light's zone is high over a whole block: it waits for the camera, not for walls.
    if (p.trigger.x > 0 && p.kind != "map_light") {
      Obstacle o{
          Obstacle::Shape::Rect,
          {},
          {},
          0,
          Rect2::Of(Flat(p.position), {p.trigger.x / 2 + 0.5f, p.trigger.z / 2 + 0.5f}, p.yaw),
          p.position.y - 1.0f,
          p.position.y + p.trigger.y};
      fs.Add(o);
    }
    for (const auto& [key, pose] : p.poses)
      fs.Add({Obstacle::Shape::Disc, Flat(pose.position), {}, 7.0f});
    if (p.kind == "spawn" || p.kind == "reposition_marker" || p.kind == "drive_object" ||
        p.kind == "ferry_dock")
      fs.Add({Obstacle::Shape::Disc, Flat(p.position), {}, p.kind == "ferry_dock" ? 22.0f : 8.0f});
    for (const Place& c : p.parts) self(self, c);
  };
  for (const Place& p : map.places) visit(visit, p);
}

bool InWater(const RegionMap& map, Vec2 p, float margin) {
  for (const WaterArea& w : map.water) {
    if (w.Contains(p.x, p.y)) return true;
    for (float dx : {-margin, margin})
      for (float dz : {-margin, margin})
        if (w.Contains(p.x + dx, p.y + dz)) return true;
  }
  return false;
}

}  // namespace estrada::scenery_parts
