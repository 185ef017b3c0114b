#include "scenes/scenery.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <unordered_map>

#include "platform/world/mesh_builder.h"
#include "scenes/road_mesh.h"

namespace estrada {

namespace {

constexpr float kPi = 3.14159265358979f;

float Rad(float deg) {
  return deg * kPi / 180.0f;
}
float YawOf(Vec3 d) {
  return std::atan2(d.x, d.z) * 180.0f / kPi;
}
Vec3 Forward(float yaw) {
  return {std::sin(Rad(yaw)), 0, std::cos(Rad(yaw))};
}
Vec3 RightOf(float yaw) {
  return {std::cos(Rad(yaw)), 0, -std::sin(Rad(yaw))};
}
Vec2 Flat(Vec3 p) {
  return {p.x, p.z};
}
Vec2 Sub(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
float Dot2(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
float Len2(Vec2 a) {
  return std::sqrt(Dot2(a, a));
}

Color Rgb(float r, float g, float b) {
  return {r, g, b, 1};
}
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The scenery's own generator, so that the look depends on the seed alone and not on what else
// drew from the process's generator before.
class Rng {
 public:
  explicit Rng(uint32_t seed) : g_(seed) {}
  float Range(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(g_() % 1000000u) / 999999.0f;
  }
  int Int(int lo, int hiExclusive) {
    return hiExclusive <= lo ? lo : lo + static_cast<int>(g_() % uint32_t(hiExclusive - lo));
  }
  bool Chance(float p) { return Range(0, 1) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size())))];
  }

 private:
  std::mt19937 g_;
};


// ---------------------------------------------------------------------------------------------
// Free space: what scenery must keep off. Roads and railways are corridors, trigger volumes and
// placed solids are turned rectangles with a height range, vehicle poses are discs.

struct Rect2 {
  Vec2 c, h;  // centre and half extents, metres
  Vec2 u, v;  // local x and z axes in (x, z)
  static Rect2 Of(Vec2 c, Vec2 h, float yaw) {
    float s = std::sin(Rad(yaw)), co = std::cos(Rad(yaw));
    return {c, h, {co, -s}, {s, co}};
  }
  Vec2 Local(Vec2 p) const {
    Vec2 d = Sub(p, c);
    return {Dot2(d, u), Dot2(d, v)};
  }
  Vec2 Corner(int i) const {
    float sx = (i == 0 || i == 3) ? -1.0f : 1.0f, sz = i < 2 ? -1.0f : 1.0f;
    return {c.x + u.x * h.x * sx + v.x * h.y * sz, c.y + u.y * h.x * sx + v.y * h.y * sz};
  }
  float Radius() const { return Len2(h); }
};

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

struct Obstacle {
  enum class Shape { Corridor, Rect, Disc } shape;
  Vec2 a, b;         // corridor ends; disc centre in a
  float radius = 0;  // corridor half width, disc radius
  Rect2 rect{};
  float y0 = -INFINITY, y1 = INFINITY;  // metres, the heights it fills
  bool road = false;
};

class FreeSpace {
 public:
  void Add(const Obstacle& o) {
    Vec2 lo, hi;
    Extent(o, lo, hi);
    int id = static_cast<int>(obstacles_.size());
    obstacles_.push_back(o);
    ForCells(lo, hi, [&](int64_t key) { cells_[key].push_back(id); });
  }
  void AddBox(const SceneryBox& b, float gap) {
    Obstacle o{Obstacle::Shape::Rect,
               {},
               {},
               0,
               Rect2::Of(Flat(b.center), {b.size.x / 2 + gap, b.size.z / 2 + gap}, b.yaw),
               b.center.y - b.size.y / 2,
               b.center.y + b.size.y / 2};
    Add(o);
  }

  // True when the box, grown by `margin` on every side, touches nothing.
  bool Free(const SceneryBox& b, float margin) const {
    Rect2 r = Rect2::Of(Flat(b.center), {b.size.x / 2 + margin, b.size.z / 2 + margin}, b.yaw);
    float y0 = b.center.y - b.size.y / 2, y1 = b.center.y + b.size.y / 2;
    float rad = r.Radius();
    bool hit = false;
    ++stamp_;
    ForCells({r.c.x - rad, r.c.y - rad}, {r.c.x + rad, r.c.y + rad}, [&](int64_t key) {
      if (hit) return;
      auto it = cells_.find(key);
      if (it == cells_.end()) return;
      for (int id : it->second) {
        if (seen_.size() <= static_cast<size_t>(id)) seen_.resize(obstacles_.size(), 0);
        if (seen_[id] == stamp_) continue;
        seen_[id] = stamp_;
        const Obstacle& o = obstacles_[id];
        if (o.y1 < y0 || o.y0 > y1) continue;
        if (Touches(o, r)) {
          hit = true;
          return;
        }
      }
    });
    return !hit;
  }

  // Distance from p to the nearest road corridor's edge (negative inside), up to `reach`.
  float RoadDistance(Vec2 p, float reach) const {
    float best = reach;
    ++stamp_;
    ForCells({p.x - reach, p.y - reach}, {p.x + reach, p.y + reach}, [&](int64_t key) {
      auto it = cells_.find(key);
      if (it == cells_.end()) return;
      for (int id : it->second) {
        const Obstacle& o = obstacles_[id];
        if (!o.road) continue;
        float d = o.shape == Obstacle::Shape::Disc ? Len2(Sub(p, o.a)) - o.radius
                                                   : PointSegmentDistance(p, o.a, o.b) - o.radius;
        best = std::min(best, d);
      }
    });
    return best;
  }

 private:
  static constexpr float kCell = 40.0f;

  static void Extent(const Obstacle& o, Vec2& lo, Vec2& hi) {
    if (o.shape == Obstacle::Shape::Rect) {
      float r = o.rect.Radius();
      lo = {o.rect.c.x - r, o.rect.c.y - r};
      hi = {o.rect.c.x + r, o.rect.c.y + r};
    } else {
      Vec2 b = o.shape == Obstacle::Shape::Disc ? o.a : o.b;
      lo = {std::min(o.a.x, b.x) - o.radius, std::min(o.a.y, b.y) - o.radius};
      hi = {std::max(o.a.x, b.x) + o.radius, std::max(o.a.y, b.y) + o.radius};
    }
  }
  template <class F>
  static void ForCells(Vec2 lo, Vec2 hi, F&& f) {
    int x0 = static_cast<int>(std::floor(lo.x / kCell)),
        x1 = static_cast<int>(std::floor(hi.x / kCell));
    int z0 = static_cast<int>(std::floor(lo.y / kCell)),
        z1 = static_cast<int>(std::floor(hi.y / kCell));
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) f((static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z));
  }
  static bool Touches(const Obstacle& o, const Rect2& r) {
    switch (o.shape) {
      case Obstacle::Shape::Corridor:
        return SegmentRectDistance(r, o.a, o.b) < o.radius;
      case Obstacle::Shape::Disc:
        return PointBoxDistance(r.Local(o.a), r.h) < o.radius;
      case Obstacle::Shape::Rect:
        return RectsOverlap(o.rect, r);
    }
    return false;
  }

  std::vector<Obstacle> obstacles_;
  std::unordered_map<int64_t, std::vector<int>> cells_;
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t stamp_ = 0;
};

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

// ---------------------------------------------------------------------------------------------
// Tiles.

class Tiles {
 public:
  MeshBuilder& At(SceneryGroup g, Vec3 p) {
    int c = static_cast<int>(std::floor(p.x / TileSize(g)));
    int r = static_cast<int>(std::floor(p.z / TileSize(g)));
    return builders_[{static_cast<int>(g), c, r}];
  }
  void Emit(std::vector<SceneryTile>& out) const {
    for (const auto& [key, b] : builders_) {
      if (b.empty()) continue;
      auto [g, c, r] = key;
      out.push_back({c, r, static_cast<SceneryGroup>(g), b.Build()});
    }
  }

 private:
  std::map<std::tuple<int, int, int>, MeshBuilder> builders_;
};

// Draws in a local frame (origin on the ground, +z the front) and records the solid parts.
// Without a builder it only records, which is how a placement is tried before it is built.
class Kit {
 public:
  Kit(MeshBuilder* mb, Vec3 origin, float yaw, SceneryItem* item)
      : mb_(mb), origin_(origin), yaw_(yaw), q_(Quat::Euler(0, yaw, 0)), item_(item) {}

  Vec3 At(Vec3 local) const { return origin_ + q_ * local; }
  float yaw() const { return yaw_; }

  // An upright box; solid unless told.
  void Box(Vec3 c, Vec3 s, Color col, bool solid = true) {
    if (mb_) mb_->Box(At(c), s, col, q_);
    if (solid) item_->solids.push_back({At(c), s, yaw_});
  }
  // Room kept free for draw-only parts (cones, a stack's gaps): placement tests it, nothing
  // collides with it.
  void Room(Vec3 c, Vec3 s) { item_->solids.push_back({At(c), s, yaw_, false}); }
  // A box turned in the frame; draw-only.
  void Turned(Vec3 c, Vec3 s, Color col, Quat local) {
    if (mb_) mb_->Box(At(c), s, col, q_ * local);
  }
  void Cylinder(Vec3 c, float r, float len, Color col, bool solid = true, int seg = 10) {
    if (mb_) mb_->Cylinder(At(c), r, len, col, q_, seg);
    if (solid) item_->solids.push_back({At(c), {2 * r, len, 2 * r}, yaw_});
  }
  // A pipe lying along local z; draw-only.
  void Pipe(Vec3 c, float r, float len, Color col) {
    if (mb_) mb_->Cylinder(At(c), r, len, col, q_ * Quat::Euler(90, 0, 0), 6);
  }
  void Cone(Vec3 c, float r0, float r1, float len, Color col, int seg = 10) {
    if (mb_) mb_->Cone(At(c), r0, r1, len, col, q_, seg);
  }
  // A gable roof over a w x d footprint whose eaves sit at height y; the ridge runs along z.
  void Roof(float y, float w, float d, float rise, Color col, Vec3 at = {}) {
    if (mb_) mb_->Extrude({{-w / 2, 0}, {w / 2, 0}, {0, rise}}, d, At(at + Vec3{0, y, 0}), col, q_);
  }
  void Sphere(Vec3 c, float r, Color col) {
    if (mb_) mb_->Sphere(At(c), r, col, 4, 7);
  }

 private:
  MeshBuilder* mb_;
  Vec3 origin_;
  float yaw_;
  Quat q_;
  SceneryItem* item_;
};

using Design = std::function<void(Kit&, Rng&)>;

// ---------------------------------------------------------------------------------------------
// Designs. Local frame: origin at the footprint's centre on the ground, +z the front.

const Color kConcrete = Rgb(0.62f, 0.61f, 0.58f);
const Color kDarkGlass = Rgb(0.16f, 0.2f, 0.26f);
const Color kSteel = Rgb(0.55f, 0.57f, 0.6f);
const Color kRoofTile = Rgb(0.62f, 0.3f, 0.2f);
const Color kWhite = Rgb(0.92f, 0.92f, 0.9f);
const Color kRed = Rgb(0.8f, 0.12f, 0.1f);

// Windows as a band round every floor: one box a little wider than the walls.
void Floors(Kit& k, float w, float d, float h, float y0, float floorH) {
  for (float y = y0 + floorH * 0.45f; y + 0.9f < y0 + h; y += floorH)
    k.Box({0, y + 0.55f, 0}, {w + 0.06f, 1.1f, d + 0.06f}, kDarkGlass, false);
}

void FuelStation(Kit& k, Rng&) {
  Color brand = Rgb(0.1f, 0.45f, 0.2f), brand2 = Rgb(0.95f, 0.8f, 0.1f);
  k.Box({0, 5.7f, 2}, {13, 0.7f, 9}, brand2);
  k.Box({0, 5.25f, 2}, {13.1f, 0.2f, 9.1f}, brand, false);
  for (float x : {-5.5f, 5.5f})
    for (float z : {-1.5f, 5.5f}) k.Box({x, 2.7f, z}, {0.45f, 5.4f, 0.45f}, kWhite);
  for (float x : {-2.5f, 2.5f}) {
    k.Box({x, 0.1f, 2}, {1.3f, 0.2f, 5}, kConcrete);
    for (float z : {0.5f, 3.5f}) {
      k.Box({x, 0.95f, z}, {0.8f, 1.5f, 0.5f}, kWhite);
      k.Box({x, 1.3f, z}, {0.84f, 0.35f, 0.54f}, brand, false);
    }
  }
  k.Box({0, 1.8f, -7.5f}, {11, 3.6f, 6}, Rgb(0.9f, 0.88f, 0.82f));
  k.Box({0, 1.4f, -4.45f}, {8, 1.8f, 0.1f}, kDarkGlass, false);
  k.Box({0, 3.8f, -7.5f}, {11.2f, 0.5f, 6.2f}, brand, false);
  k.Box({-7.2f, 3.5f, 5.5f}, {0.4f, 7, 0.4f}, kSteel);
  k.Box({-7.2f, 7.3f, 5.5f}, {1.6f, 1.6f, 0.3f}, brand2, false);
}

void ShedWithDoor(Kit& k, Color walls, Color door, float w, float d, float h) {
  k.Box({0, h / 2, 0}, {w, h, d}, walls);
  k.Roof(h, w + 0.6f, d + 0.6f, 1.8f, Rgb(0.45f, 0.47f, 0.5f));
  k.Box({0, h * 0.38f, d / 2 + 0.04f}, {w * 0.45f, h * 0.76f, 0.1f}, door, false);
  for (float y = 1.0f; y < h * 0.76f; y += 0.6f)
    k.Box({0, y, d / 2 + 0.1f}, {w * 0.45f, 0.06f, 0.04f}, Mix(door, kWhite, 0.3f), false);
  k.Box({w * 0.35f, h * 0.55f, d / 2 + 0.05f}, {w * 0.18f, 1.2f, 0.1f}, kDarkGlass, false);
}

void Workshop(Kit& k, Rng&) {
  ShedWithDoor(k, Rgb(0.7f, 0.66f, 0.56f), Rgb(0.3f, 0.32f, 0.35f), 14, 11, 6.5f);
  k.Box({-4, 7.9f, 5.6f}, {4, 0.9f, 0.2f}, Rgb(0.15f, 0.3f, 0.6f), false);
}

void PaintShop(Kit& k, Rng&) {
  ShedWithDoor(k, Rgb(0.55f, 0.7f, 0.85f), Rgb(0.85f, 0.4f, 0.15f), 12, 10, 6);
  k.Cylinder({5.2f, 8, -3}, 0.4f, 4, kSteel);  // the booth's exhaust stack
}

void Hospital(Kit& k, Rng&) {
  k.Box({0, 6, 0}, {24, 12, 14}, kWhite);
  Floors(k, 24, 14, 12, 0, 3.5f);
  k.Box({9, 3, 0}, {8, 6, 16}, Rgb(0.85f, 0.87f, 0.9f));
  k.Box({0, 3.2f, 8.2f}, {8, 0.3f, 3}, kWhite);  // the entrance canopy
  for (float x : {-3.6f, 3.6f}) k.Box({x, 1.55f, 9.4f}, {0.3f, 3.1f, 0.3f}, kWhite);
  k.Box({0, 10, 7.1f}, {3.2f, 0.9f, 0.2f}, kRed, false);
  k.Box({0, 10, 7.1f}, {0.9f, 3.2f, 0.2f}, kRed, false);
}

void SmallShop(Kit& k, Color walls, Color awning, float w) {
  k.Box({0, 1.8f, 0}, {w, 3.6f, 5}, walls);
  k.Box({0, 3.75f, 0}, {w + 0.3f, 0.3f, 5.3f}, Mix(walls, Rgb(0.3f, 0.3f, 0.3f), 0.4f), false);
  k.Box({0, 1.3f, 2.52f}, {w * 0.7f, 1.6f, 0.06f}, kDarkGlass, false);
  k.Turned({0, 2.9f, 3.0f}, {w, 0.08f, 1.3f}, awning, Quat::Euler(20, 0, 0));
}

void FoodStall(Kit& k, Rng&) {
  SmallShop(k, Rgb(0.95f, 0.75f, 0.3f), Rgb(0.85f, 0.15f, 0.1f), 4.5f);
  for (float x : {-3.5f, 3.5f}) {
    k.Cylinder({x, 0.4f, 3.5f}, 0.5f, 0.8f, kWhite, false, 8);
    k.Cone({x, 2.3f, 3.5f}, 1.3f, 0, 0.6f, Rgb(0.9f, 0.2f, 0.15f), 8);
    k.Cylinder({x, 1.3f, 3.5f}, 0.04f, 1.8f, kSteel, false, 4);
  }
}

void Barber(Kit& k, Rng&) {
  SmallShop(k, Rgb(0.85f, 0.85f, 0.95f), Rgb(0.15f, 0.3f, 0.7f), 6);
  for (int i = 0; i < 4; ++i)
    k.Cylinder({2.6f, 1.2f + i * 0.35f, 2.7f}, 0.12f, 0.35f, i % 2 ? kWhite : kRed, false, 6);
}

void ClothingShop(Kit& k, Rng&) {
  SmallShop(k, Rgb(0.8f, 0.55f, 0.7f), Rgb(0.95f, 0.9f, 0.3f), 7);
  k.Box({0, 4.3f, 2.4f}, {4, 0.8f, 0.15f}, Rgb(0.2f, 0.2f, 0.2f), false);
}

void InspectionPost(Kit& k, bool federal) {
  Color body = federal ? Rgb(0.95f, 0.85f, 0.2f) : kWhite;
  Color band = federal ? Rgb(0.1f, 0.2f, 0.55f) : Rgb(0.2f, 0.25f, 0.6f);
  k.Box({0, 1.4f, 0}, {4, 2.8f, 3}, body);
  k.Box({0, 1.6f, 0}, {4.05f, 0.4f, 3.05f}, band, false);
  k.Box({0, 2.95f, 0}, {4.6f, 0.3f, 3.6f}, band, false);
  k.Box({0, 1.9f, 1.52f}, {2.2f, 0.8f, 0.05f}, kDarkGlass, false);
  k.Cylinder({2.8f, 3, -1}, 0.05f, 6, kSteel, false, 4);
  k.Box({3.3f, 5.5f, -1}, {1.0f, 0.6f, 0.05f}, Rgb(0.1f, 0.5f, 0.2f), false);
  for (int i = 0; i < 5; ++i)
    k.Cone({-2.4f + i * 1.2f, 0.35f, 2.6f}, 0.22f, 0.03f, 0.7f, Rgb(0.95f, 0.4f, 0.05f), 6);
  k.Room({0, 0.35f, 2.6f}, {6, 0.7f, 0.5f});
}

void PoliceInspection(Kit& k, Rng&) {
  InspectionPost(k, false);
}
void FederalInspection(Kit& k, Rng&) {
  InspectionPost(k, true);
}

void SpeedCamera(Kit& k, Rng&) {
  k.Box({0, 3.4f, 0}, {0.35f, 6.8f, 0.35f}, Rgb(0.35f, 0.37f, 0.4f));
  k.Box({0, 6.6f, 1.6f}, {0.2f, 0.2f, 3.6f}, Rgb(0.35f, 0.37f, 0.4f), false);
  k.Box({0, 6.1f, 3.1f}, {0.6f, 0.6f, 0.9f}, Rgb(0.9f, 0.9f, 0.85f), false);
  k.Box({0, 6.1f, 3.57f}, {0.3f, 0.3f, 0.05f}, kDarkGlass, false);
  k.Box({0, 1.2f, 0.2f}, {0.6f, 0.8f, 0.1f}, Rgb(0.95f, 0.95f, 0.95f), false);
}

void BusShelter(Kit& k, Rng&) {
  k.Box({0, 0.12f, 0}, {12, 0.25f, 3.6f}, kConcrete);
  k.Box({0, 0.2f, 1.75f}, {12, 0.3f, 0.15f}, Rgb(0.9f, 0.8f, 0.2f), false);
  k.Box({0, 3.1f, -0.2f}, {8, 0.2f, 3}, Rgb(0.2f, 0.45f, 0.7f), false);
  for (float x : {-3.8f, 0.0f, 3.8f}) k.Box({x, 1.7f, -1.5f}, {0.15f, 2.9f, 0.15f}, kSteel);
  k.Box({0, 1.5f, -1.55f}, {7.6f, 2.2f, 0.05f}, Rgb(0.6f, 0.75f, 0.8f), false);
  k.Box({0, 0.7f, -1.1f}, {5, 0.1f, 0.5f}, Rgb(0.5f, 0.35f, 0.2f), false);
  k.Box({5.2f, 1.6f, 0.8f}, {0.15f, 3.2f, 0.15f}, kSteel);
  k.Box({5.2f, 3.0f, 0.8f}, {0.8f, 0.8f, 0.05f}, Rgb(0.15f, 0.35f, 0.75f), false);
}

void Warehouse(Kit& k, Rng& rng) {
  Color c = rng.Pick(std::vector<Color>{Rgb(0.75f, 0.72f, 0.66f), Rgb(0.6f, 0.65f, 0.7f),
                                        Rgb(0.78f, 0.7f, 0.55f)});
  k.Box({0, 3.5f, 0}, {18, 7, 12}, c);
  k.Roof(7, 18.6f, 12.6f, 1.2f, Rgb(0.5f, 0.52f, 0.55f));
  for (float x : {-5.0f, 0.0f, 5.0f})
    k.Box({x, 2.3f, 6.04f}, {3.5f, 4, 0.1f}, Rgb(0.35f, 0.38f, 0.42f), false);
  k.Box({0, 0.6f, 6.8f}, {17, 1.2f, 1.5f}, kConcrete);  // the loading dock
}

void House(Kit& k, Rng&) {
  k.Box({0, 1.6f, 0}, {9, 3.2f, 7}, Rgb(0.95f, 0.9f, 0.75f));
  k.Roof(3.2f, 9.8f, 7.8f, 2.2f, kRoofTile);
  k.Box({0, 1.1f, 3.52f}, {1.0f, 2.2f, 0.06f}, Rgb(0.45f, 0.3f, 0.2f), false);
  for (float x : {-2.8f, 2.8f}) k.Box({x, 1.7f, 3.52f}, {1.4f, 1.1f, 0.06f}, kDarkGlass, false);
}

void Crane(Kit& k, Rng&) {
  Color yellow = Rgb(0.95f, 0.72f, 0.1f);
  for (float x : {-5.0f, 5.0f})
    for (float z : {-3.0f, 3.0f}) k.Box({x, 11, z}, {0.8f, 22, 0.8f}, yellow);
  for (float x : {-5.0f, 5.0f}) k.Box({x, 22.5f, 4}, {0.9f, 1.2f, 30}, yellow, false);
  k.Box({0, 23.4f, 0}, {11, 1.0f, 1.0f}, yellow, false);
  k.Box({0, 21.5f, 8}, {3, 2, 3}, Rgb(0.3f, 0.3f, 0.32f), false);
  k.Box({0, 16, 8}, {0.1f, 9, 0.1f}, Rgb(0.2f, 0.2f, 0.2f), false);
}

void Containers(Kit& k, Rng& rng) {
  const std::vector<Color> paints = {Rgb(0.75f, 0.15f, 0.1f), Rgb(0.1f, 0.35f, 0.65f),
                                     Rgb(0.15f, 0.55f, 0.3f), Rgb(0.85f, 0.55f, 0.1f),
                                     Rgb(0.5f, 0.5f, 0.52f),  Rgb(0.45f, 0.25f, 0.15f)};
  int columns = 3, rows = 2;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      int high = rng.Int(1, 4);
      for (int h = 0; h < high; ++h)
        k.Box({(c - 1) * 2.7f, 1.3f + h * 2.6f, (r - 0.5f) * 12.4f}, {2.45f, 2.55f, 12.1f},
              rng.Pick(paints), h == 0);
    }
  // The stack's whole volume, so that nothing else is placed into its gaps.
  k.Room({0, 3.9f, 0}, {8.2f, 7.8f, 24.9f});
}

void Barn(Kit& k, Rng&) {
  Color red = Rgb(0.6f, 0.15f, 0.1f);
  k.Box({0, 3, 0}, {12, 6, 18}, red);
  k.Roof(6, 12.8f, 18.6f, 4, Rgb(0.35f, 0.33f, 0.3f));
  k.Box({0, 2.2f, 9.04f}, {5, 4.4f, 0.1f}, kWhite, false);
  k.Box({0, 2.2f, 9.1f}, {0.2f, 4.4f, 0.05f}, red, false);
}

void Silos(Kit& k, Rng&) {
  for (float x : {-4.0f, 0.0f, 4.0f}) {
    k.Cylinder({x, 7, 0}, 1.8f, 14, Rgb(0.78f, 0.8f, 0.82f), true, 12);
    k.Cone({x, 15, 0}, 1.9f, 0.2f, 2, Rgb(0.6f, 0.62f, 0.65f), 12);
  }
  k.Box({0, 14.5f, 0}, {9, 0.4f, 0.6f}, kSteel, false);
}

void Tank(Kit& k, Rng& rng) {
  float r = rng.Range(7, 13), h = rng.Range(9, 15);
  k.Cylinder({0, h / 2, 0}, r, h, Rgb(0.88f, 0.88f, 0.86f), true, 18);
  k.Cylinder({0, h + 0.2f, 0}, r * 0.98f, 0.4f, Rgb(0.7f, 0.7f, 0.7f), false, 18);
  k.Box({0, h * 0.6f, 0}, {2 * r + 0.05f, 0.6f, 0.6f}, Rgb(0.8f, 0.3f, 0.1f), false);
}

void PipeRack(Kit& k, Rng&) {
  for (float z = -12; z <= 12; z += 6)
    for (float x : {-1.5f, 1.5f}) k.Box({x, 2.5f, z}, {0.3f, 5, 0.3f}, kSteel);
  for (float x : {-1.0f, 0.0f, 1.0f})
    k.Pipe({x, 5.3f, 0}, 0.3f, 26, x == 0 ? Rgb(0.8f, 0.75f, 0.2f) : kSteel);
  k.Room({0, 5.3f, 0}, {3.4f, 0.8f, 26});
}

void Chimney(Kit& k, Rng&) {
  k.Cylinder({0, 17.5f, 0}, 1.2f, 35, Rgb(0.75f, 0.75f, 0.75f), true, 10);
  for (float y : {28.0f, 32.0f}) k.Cylinder({0, y, 0}, 1.25f, 1.2f, kRed, false, 10);
  k.Box({0, 2.5f, 0}, {6, 5, 6}, Rgb(0.5f, 0.5f, 0.52f));
}

void MarketShed(Kit& k, Rng&) {
  k.Box({0, 0.6f, 0}, {36, 1.2f, 14}, kConcrete);
  for (float x = -16; x <= 16; x += 8)
    for (float z : {-6.5f, 6.5f}) k.Box({x, 4, z}, {0.4f, 6.8f, 0.4f}, kSteel);
  k.Roof(7.4f, 38, 16, 2.2f, Rgb(0.65f, 0.4f, 0.25f));
  for (int i = 0; i < 6; ++i)
    k.Box({-14 + i * 5.6f, 1.7f, 0}, {3, 1.0f, 1.6f},
          Mix(Rgb(0.9f, 0.6f, 0.1f), Rgb(0.2f, 0.6f, 0.2f), (i % 3) / 2.0f), false);
}

void TicketBooth(Kit& k, Rng&) {
  k.Box({0, 1.3f, 0}, {2.4f, 2.6f, 2.4f}, Rgb(0.9f, 0.9f, 0.85f));
  k.Box({0, 2.75f, 0}, {3, 0.3f, 3}, Rgb(0.1f, 0.3f, 0.6f), false);
  k.Box({0, 1.5f, 1.22f}, {1.6f, 0.8f, 0.05f}, kDarkGlass, false);
}

// A city block: a box of varied height with floors of windows and a roof, turned to the road.
void CityBuilding(Kit& k, Rng& rng, float w, float d, int floors) {
  const std::vector<Color> walls = {Rgb(0.9f, 0.85f, 0.72f), Rgb(0.85f, 0.62f, 0.5f),
                                    Rgb(0.7f, 0.75f, 0.8f),  Rgb(0.95f, 0.95f, 0.92f),
                                    Rgb(0.75f, 0.82f, 0.7f), Rgb(0.92f, 0.78f, 0.45f),
                                    Rgb(0.6f, 0.55f, 0.55f), Rgb(0.82f, 0.7f, 0.8f)};
  float h = floors * 3.1f + 0.6f;
  Color wall = rng.Pick(walls);
  k.Box({0, h / 2, 0}, {w, h, d}, wall);
  Floors(k, w, d, h, 0, 3.1f);
  k.Box({0, h + 0.25f, 0}, {w + 0.2f, 0.5f, d + 0.2f}, Mix(wall, Rgb(0.3f, 0.3f, 0.3f), 0.5f),
        false);
  if (floors <= 2 && rng.Chance(0.5f)) {
    k.Roof(h + 0.5f, w + 0.4f, d + 0.4f, std::min(w, d) * 0.25f, kRoofTile);
  } else if (floors > 3 && rng.Chance(0.5f)) {
    k.Box({w * 0.2f, h + 1.5f, -d * 0.2f}, {2.5f, 2.5f, 2.5f}, kConcrete, false);
  }
  if (rng.Chance(0.5f))  // a shop front with its awning on the street side
    k.Turned({0, 2.9f, d / 2 + 0.6f}, {w * 0.8f, 0.08f, 1.3f},
             rng.Pick(std::vector<Color>{kRed, Rgb(0.15f, 0.4f, 0.7f), Rgb(0.2f, 0.55f, 0.25f),
                                         Rgb(0.95f, 0.75f, 0.1f)}),
             Quat::Euler(20, 0, 0));
}

// A lamp: pole and arm in the structures, the glowing head in the lamps group.
void StreetLamp(Kit& pole, Kit& head, float height, float reach) {
  pole.Cylinder({0, height / 2, 0}, 0.09f, height, Rgb(0.3f, 0.32f, 0.34f), false, 6);
  pole.Box({0, height - 0.1f, reach / 2}, {0.1f, 0.1f, reach}, Rgb(0.3f, 0.32f, 0.34f), false);
  head.Box({0, height - 0.3f, reach}, {0.35f, 0.2f, 0.7f}, Rgb(1.0f, 0.93f, 0.75f), false);
}

// ---------------------------------------------------------------------------------------------
// Placement.

class Placer {
 public:
  Placer(const RegionMap& map, FreeSpace& fs, Tiles& tiles, Scenery& out)
      : map_(map), fs_(fs), tiles_(tiles), out_(out) {}

  // Ground under a footprint: the lowest terrain around it, a little sunk so that no corner
  // floats.
  float Ground(Vec3 at, float radius) const {
    const Terrain& t = map_.terrain;
    float h = t.HeightAt(at.x, at.z);
    for (float dx : {-radius, radius})
      for (float dz : {-radius, radius}) h = std::min(h, t.HeightAt(at.x + dx, at.z + dz));
    return h - 0.15f;
  }

  // Tries the design at this spot; builds it and keeps its room when every solid is free.
  // A negative `radius` keeps the spot's own height instead of settling on the ground.
  bool Try(const Design& design, Vec3 at, float yaw, const std::string& kind,
           const std::string& place, uint32_t seed, float margin, bool allowWater = false,
           float radius = 6.0f) {
    if (radius >= 0) at.y = Ground(at, radius);
    SceneryItem item{kind, place, {}, true};
    Rng dry(seed);
    Kit probe(nullptr, at, yaw, &item);
    design(probe, dry);
    for (const SceneryBox& b : item.solids) {
      if (!fs_.Free(b, margin)) return false;
      if (!allowWater && InWater(map_, Flat(b.center), std::max(b.size.x, b.size.z) / 2))
        return false;
    }
    SceneryItem built{kind, place, {}, true};
    Rng real(seed);
    Kit kit(&tiles_.At(SceneryGroup::Structures, at), at, yaw, &built);
    design(kit, real);
    for (const SceneryBox& b : built.solids) fs_.AddBox(b, 0.5f);
    out_.items.push_back(std::move(built));
    return true;
  }

  void Keep(SceneryItem item) { out_.items.push_back(std::move(item)); }

  // Next to a place's trigger (or its position): rings of spots round it, the design facing
  // the place. The first free spot wins.
  bool Beside(const Place& p, const Design& design, const std::string& kind, float halfSize,
              uint32_t seed) {
    Vec3 c = p.position;
    float across = std::max(p.trigger.x, 4.0f) / 2, along = std::max(p.trigger.z, 4.0f) / 2;
    Vec3 right = RightOf(p.yaw), fwd = Forward(p.yaw);
    for (float extra = 2.0f; extra <= 60.0f; extra += 3.0f) {
      for (int side : {1, -1}) {
        for (float slide : {0.0f, -0.5f, 0.5f, -1.0f, 1.0f}) {
          Vec3 at = c + right * (side * (across + halfSize + extra)) + fwd * (slide * along * 2);
          float yaw = YawOf(c - at);
          if (Try(design, at, yaw, kind, p.name, seed, 0.5f)) return true;
        }
        Vec3 at = c + fwd * (side * (along + halfSize + extra));
        if (Try(design, at, YawOf(c - at), kind, p.name, seed, 0.5f)) return true;
      }
    }
    return false;
  }

  // Anywhere inside a freight place's radius, turned to the place's axes.
  int Scatter(const Place& p, const Design& design, const std::string& kind, int count, Rng& rng,
              float minDistance = 0.0f) {
    float radius = p.value("radius").value_or(60.0f);
    int placed = 0;
    for (int attempt = 0; attempt < count * 40 && placed < count; ++attempt) {
      float a = rng.Range(0, 2 * kPi), r = std::sqrt(rng.Range(0, 1)) * radius * 0.9f;
      r = std::max(r, minDistance);
      Vec3 at = p.position + Vec3{std::cos(a) * r, 0, std::sin(a) * r};
      float yaw = p.yaw + 90.0f * rng.Int(0, 4) + rng.Range(-8, 8);
      uint32_t seed = static_cast<uint32_t>(rng.Int(0, 1 << 30));
      if (Try(design, at, yaw, kind, p.name, seed, 1.5f)) ++placed;
    }
    return placed;
  }

  FreeSpace& space() { return fs_; }
  Tiles& tiles() { return tiles_; }

 private:
  const RegionMap& map_;
  FreeSpace& fs_;
  Tiles& tiles_;
  Scenery& out_;
};

// The design of each facility kind, with its rough half size (metres) for the first ring.
struct FacilityDesign {
  const char* kind;
  Design design;
  float halfSize;
};

const std::vector<FacilityDesign>& FacilityDesigns() {
  static const std::vector<FacilityDesign> designs = {{"fuel_station", FuelStation, 7},
                                                      {"workshop", Workshop, 7},
                                                      {"paint_shop", PaintShop, 6},
                                                      {"hospital", Hospital, 12},
                                                      {"food_stall", FoodStall, 4},
                                                      {"barber", Barber, 3},
                                                      {"clothing_shop", ClothingShop, 4},
                                                      {"police_inspection", PoliceInspection, 3},
                                                      {"federal_inspection", FederalInspection, 3},
                                                      {"speed_camera", SpeedCamera, 0.5f},
                                                      {"bus_station", BusShelter, 2},
                                                      {"bus_arrival", BusShelter, 2},
                                                      {"freight_origin", Warehouse, 8},
                                                      {"freight_delivery", Warehouse, 8},
                                                      {"ferry_pay_point", TicketBooth, 1.5f}};
  return designs;
}

struct Circle {
  Vec2 centre;
  float radius;  // metres
};

std::vector<Circle> Circles(const RegionMap& map, std::initializer_list<const char*> kinds,
                            float extra) {
  std::vector<Circle> out;
  for (const char* k : kinds)
    for (const Place* c : map.PlacesOfKind(k))
      out.push_back({Flat(c->position), c->value("radius").value_or(0) + extra});
  return out;
}

bool InsideAny(const std::vector<Circle>& circles, Vec3 p) {
  for (const Circle& c : circles)
    if (Len2(Sub(Flat(p), c.centre)) < c.radius) return true;
  return false;
}

bool InsideAnyRadius(const RegionMap& map, Vec3 p, std::initializer_list<const char*> kinds,
                     float extra) {
  return InsideAny(Circles(map, kinds, extra), p);
}

void PlaceFacilities(const RegionMap& map, Placer& placer, uint32_t seed) {
  uint32_t n = 0;
  auto visit = [&](auto&& self, const Place& p) -> void {
    ++n;
    for (const FacilityDesign& d : FacilityDesigns()) {
      if (p.kind != d.kind) continue;
      // A depot inside the port, farm, refinery or market is part of their own buildings.
      bool freight = p.kind == "freight_origin" || p.kind == "freight_delivery";
      if (freight && InsideAnyRadius(map, p.position, {"port", "farm", "refinery", "market"}, 0))
        continue;
      placer.Beside(p, d.design, p.kind, d.halfSize, seed * 31u + n);
    }
    for (const Place& c : p.parts) self(self, c);
  };
  for (const Place& p : map.places) visit(visit, p);
}

void PlaceFreightPlaces(const RegionMap& map, Placer& placer, Rng& rng) {
  for (const Place& p : map.places) {
    if (p.kind == "port") {
      placer.Scatter(p, Crane, "crane", 3, rng);
      placer.Scatter(p, Containers, "containers", 10, rng);
      placer.Scatter(p, Warehouse, "warehouse", 2, rng);
    } else if (p.kind == "farm") {
      placer.Scatter(p, Barn, "barn", 2, rng);
      placer.Scatter(p, Silos, "silo", 2, rng);
      placer.Scatter(p, House, "house", 1, rng);
    } else if (p.kind == "refinery") {
      placer.Scatter(p, Tank, "tank", 14, rng);
      placer.Scatter(p, Chimney, "chimney", 3, rng);
      placer.Scatter(p, PipeRack, "pipe_rack", 4, rng);
      placer.Scatter(p, Warehouse, "warehouse", 2, rng);
    } else if (p.kind == "market") {
      placer.Scatter(p, MarketShed, "market_shed", 2, rng);
      placer.Scatter(p, Warehouse, "warehouse", 1, rng);
    } else if (p.kind == "home") {
      placer.Scatter(p, House, "house", 1, rng, 6.0f);
    }
  }
}

// A pier beside the ferry lane at each dock: two concrete arms from the bank out to the boat,
// with bollards, clear of the lane and of the boat.
void PlacePiers(const RegionMap& map, Placer& placer) {
  for (const Place* f : map.PlacesOfKind("ferry")) {
    for (const Place& dock : f->parts) {
      if (dock.kind != "ferry_dock") continue;
      // The bank is behind the boat: the way its pay point lies.
      Vec3 toBank = Forward(dock.yaw + 180.0f);
      for (const Place& pay : f->parts)
        if (pay.kind == "ferry_pay_point" &&
            Len2(Sub(Flat(pay.position), Flat(dock.position))) < 120.0f)
          toBank = (pay.position - dock.position).normalized();
      toBank.y = 0;
      toBank = toBank.normalized();
      float yaw = YawOf(toBank);
      for (float spread : {11.0f, 13.0f, 15.0f, 17.0f}) {
        Design pier = [spread](Kit& k, Rng&) {
          for (float x : {-spread, spread}) {
            k.Box({x, 0.3f, 0}, {3, 1.6f, 16}, kConcrete);
            for (float z : {-6.0f, 0.0f, 6.0f})
              k.Cylinder({x, 1.4f, z}, 0.25f, 0.6f, Rgb(0.2f, 0.2f, 0.22f), false, 6);
          }
        };
        // Past the boat's end (20 m from the dock), reaching up the bank; topped at road level.
        Vec3 at = dock.position + toBank * 30.0f;
        at.y = dock.position.y - 1.1f;
        if (placer.Try(pier, at, yaw, "ferry_pier", dock.name, 7, 0.0f, true, -1.0f)) break;
      }
    }
  }
}

void PlaceTollPlazas(const RegionMap& map, Placer& placer) {
  for (const Place* p : map.PlacesOfKind("toll_plaza")) {
    const Road* road = map.FindRoad(p->ref("road"));
    float half = road ? road->width / 2 : 12.0f;
    Vec3 c = p->position;
    Vec3 right = RightOf(p->yaw), fwd = Forward(p->yaw);
    // The pillars and the booths stand past the kerbs, each tried outward until it is clear
    // of the lanes and their triggers; the canopy then spans the lanes from pillar to pillar,
    // high enough to drive under.
    float reach = half + 1.5f;
    for (int side : {-1, 1}) {
      for (float z : {-4.5f, 4.5f}) {
        Design pillar = [](Kit& k, Rng&) {
          k.Box({0, 3.25f, 0}, {0.8f, 6.5f, 0.8f}, Rgb(0.85f, 0.85f, 0.85f));
        };
        for (float out = 1.5f; out < 10.0f; out += 0.5f) {
          Vec3 at = c + right * (side * (half + out)) + fwd * z;
          at.y = c.y - 0.3f;
          if (placer.Try(pillar, at, p->yaw, "toll_pillar", p->name, 3, 0.0f, false, -1.0f)) {
            reach = std::max(reach, half + out);
            break;
          }
        }
      }
      Design booth = [](Kit& k, Rng&) {
        k.Box({0, 1.4f, 0}, {2.2f, 2.8f, 3.4f}, Rgb(0.92f, 0.92f, 0.9f));
        k.Box({0, 1.9f, 0}, {2.25f, 0.9f, 2.6f}, kDarkGlass, false);
        k.Box({0, 2.95f, 0}, {2.6f, 0.3f, 3.8f}, Rgb(0.1f, 0.35f, 0.7f), false);
        // The barrier's arm, raised: it only shows where the lane is closed.
        k.Box({0.3f, 1.0f, 2.2f}, {0.4f, 1.0f, 0.4f}, Rgb(0.9f, 0.8f, 0.1f), false);
        k.Turned({0.3f, 2.6f, 2.2f}, {0.12f, 3.2f, 0.12f}, kRed, Quat::Euler(0, 0, 12));
      };
      for (float out = 2.5f; out < 12.0f; out += 0.5f)
        if (placer.Try(booth, c + right * (side * (half + out)), p->yaw + (side > 0 ? 0 : 180),
                       "toll_booth", p->name, 3, 0.0f, false, 1.5f))
          break;
    }
    Design canopy = [reach](Kit& k, Rng&) {
      k.Box({0, 7.0f, 0}, {2 * reach + 1.5f, 0.9f, 12}, Rgb(0.95f, 0.95f, 0.95f));
      k.Box({0, 7.7f, 0}, {2 * reach + 1.7f, 0.5f, 12.2f}, Rgb(0.1f, 0.35f, 0.7f), false);
    };
    placer.Try(canopy, c, p->yaw, "toll_plaza", p->name, 3, 0.0f, false, -1.0f);
  }
}

void PlaceCities(const RegionMap& map, Placer& placer, Rng& rng, Scenery& out) {
  for (const Place* city : map.PlacesOfKind("city")) {
    float radius = city->value("radius").value_or(0);
    Vec2 centre = Flat(city->position);
    for (const Road& road : map.roads) {
      if (!road.drivable()) continue;
      std::vector<Vec3> pts = Densify(road.points, 5.0f);
      float length = 0;
      for (size_t i = 1; i < pts.size(); ++i) length += Distance(pts[i - 1], pts[i]);
      for (int side : {1, -1}) {
        float s = rng.Range(2, 10);
        float nextLamp = rng.Range(5, 20);
        while (s < length) {
          PolylinePoint pp = PointAlong(pts, s);
          float fromCentre = Len2(Sub(Flat(pp.position), centre));
          float w = rng.Range(9, 17), d = rng.Range(9, 15);
          if (fromCentre > radius * 0.95f) {
            s += 20;
            continue;
          }
          Vec3 right = RightOf(pp.yaw);
          float near = 1.0f - fromCentre / radius;  // 1 in the middle, 0 at the edge
          int floors = 1 + rng.Int(0, 2) + static_cast<int>(near * near * rng.Range(0, 9));
          float setback = road.width / 2 + 3.5f;
          Vec3 at = pp.position + right * (side * (setback + d / 2));
          float yaw = pp.yaw + (side > 0 ? -90.0f : 90.0f);  // front to the street
          uint32_t seed = static_cast<uint32_t>(rng.Int(0, 1 << 30));
          Design b = [w, d, floors](Kit& k, Rng& r) { CityBuilding(k, r, w, d, floors); };
          placer.Try(b, at, yaw, "building", "", seed, 1.0f, false, std::max(w, d) / 2);
          if (near > 0.3f && rng.Chance(0.6f)) {
            float d2 = rng.Range(9, 14);
            int f2 = 1 + rng.Int(0, 2) + static_cast<int>(near * rng.Range(0, 6));
            Vec3 at2 = pp.position + right * (side * (setback + d + 3 + d2 / 2));
            Design b2 = [w, d2, f2](Kit& k, Rng& r) { CityBuilding(k, r, w, d2, f2); };
            placer.Try(b2, at2, yaw, "building", "", seed + 1, 1.0f, false, std::max(w, d2) / 2);
          }
          if (s >= nextLamp && road.kind != "dirt") {
            Vec3 lampAt = pp.position + right * (side * (road.width / 2 + 1.3f));
            float lampYaw = YawOf(-right * static_cast<float>(side));
            SceneryBox room{lampAt + Vec3{0, 4, 0}, {0.5f, 8, 0.5f}, lampYaw};
            if (placer.space().Free(room, 0.2f)) {
              lampAt.y = placer.Ground(lampAt, 0.3f);
              SceneryItem item{"street_lamp", "", {}, false};
              Kit pole(&placer.tiles().At(SceneryGroup::Structures, lampAt), lampAt, lampYaw,
                       &item);
              Kit head(&placer.tiles().At(SceneryGroup::Lamps, lampAt), lampAt, lampYaw, &item);
              StreetLamp(pole, head, 8.0f, 2.0f);
              item.solids.push_back({lampAt + Vec3{0, 4, 0}, {0.2f, 8, 0.2f}, lampYaw});
              out.lamps.push_back({head.At({0, 7.5f, 2.0f}), ""});
              out.items.push_back(std::move(item));
              placer.space().AddBox(room, 0.5f);
            }
            nextLamp = s + 40.0f;
          }
          s += w + rng.Range(2, 6);
        }
      }
    }
  }
}

void PlaceMapLights(const RegionMap& map, Placer& placer, Scenery& out) {
  for (const Place* p : map.PlacesOfKind("map_light")) {
    Design mast = [](Kit& k, Rng&) {
      k.Box({0, 0.4f, 0}, {1.6f, 0.8f, 1.6f}, kConcrete);
      k.Cylinder({0, 8, 0}, 0.3f, 16, Rgb(0.4f, 0.42f, 0.45f), true, 8);
      k.Box({0, 15.6f, 0}, {4.2f, 0.3f, 0.3f}, Rgb(0.4f, 0.42f, 0.45f), false);
    };
    // On the spot when free, else the nearest free spot round it.
    Vec3 base = p->position;
    bool done = false;
    for (float r = 0; r <= 40 && !done; r += 4)
      for (int k = 0; k < (r == 0 ? 1 : 8) && !done; ++k) {
        Vec3 at = base + Vec3{std::cos(k * kPi / 4) * r, 0, std::sin(k * kPi / 4) * r};
        if (placer.Try(mast, at, p->yaw, "map_light", p->name, 1, 1.0f, false, 1.0f)) {
          done = true;
          float ground = placer.Ground(at, 1.0f);
          Vec3 g{at.x, ground, at.z};
          SceneryItem heads{"map_light_head", p->name, {}, false};
          Kit head(&placer.tiles().At(SceneryGroup::Lamps, g), g, p->yaw, &heads);
          for (float x : {-1.6f, -0.55f, 0.55f, 1.6f})
            head.Box({x, 15.2f, 0.2f}, {0.8f, 0.5f, 0.5f}, Rgb(1.0f, 0.95f, 0.8f), false);
          out.lamps.push_back({Vec3{at.x, ground + 15.0f, at.z}, p->name});
        }
      }
  }
}

void TreeDesign(Kit& k, Rng& rng) {
  float h = rng.Range(3.5f, 7.5f);
  Color leaf = Mix(Rgb(0.16f, 0.38f, 0.14f), Rgb(0.35f, 0.5f, 0.18f), rng.Range(0, 1));
  Color bark = Rgb(0.35f, 0.25f, 0.15f);
  if (rng.Chance(0.35f)) {  // a pine: a tall cone
    k.Cylinder({0, h * 0.2f, 0}, 0.2f, h * 0.4f, bark, true, 5);
    k.Cone({0, h * 0.62f, 0}, h * 0.25f, 0, h * 0.85f, Mix(leaf, Rgb(0.05f, 0.25f, 0.1f), 0.5f), 7);
  } else {
    k.Cylinder({0, h * 0.25f, 0}, 0.22f, h * 0.5f, bark, true, 5);
    k.Sphere({0, h * 0.65f, 0}, h * 0.3f, leaf);
  }
}

void PlaceTrees(const RegionMap& map, Placer& placer, Rng& rng) {
  std::vector<Circle> built = Circles(map, {"city"}, 15);
  for (const Circle& c : Circles(map, {"port", "refinery", "farm", "market", "home"}, 5))
    built.push_back(c);
  auto plant = [&](Vec3 at, float margin) {
    if (InsideAny(built, at)) return;
    if (InWater(map, Flat(at), 4)) return;
    at.y = placer.Ground(at, 0.5f);
    SceneryItem item{"tree", "", {}, false};
    Rng local(static_cast<uint32_t>(rng.Int(0, 1 << 30)));
    float yaw = rng.Range(0, 360);
    // The crown's width round the trunk keeps off the roads by `margin`.
    SceneryBox room{at + Vec3{0, 3, 0}, {3, 6, 3}, 0, false};
    if (!placer.space().Free(room, margin)) return;
    Kit kit(&placer.tiles().At(SceneryGroup::Trees, at), at, yaw, &item);
    TreeDesign(kit, local);
    item.solids = {room};
    placer.space().AddBox({at + Vec3{0, 3, 0}, {1, 6, 1}, 0}, 0.5f);
    placer.Keep(std::move(item));
  };
  // Rows along the roads outside the cities.
  for (const Road& road : map.roads) {
    if (!road.drivable()) continue;
    std::vector<Vec3> pts = Densify(road.points, 5.0f);
    float length = 0;
    for (size_t i = 1; i < pts.size(); ++i) length += Distance(pts[i - 1], pts[i]);
    for (float s = rng.Range(0, 10); s < length; s += rng.Range(14, 30)) {
      PolylinePoint pp = PointAlong(pts, s);
      for (int side : {1, -1})
        if (rng.Chance(0.55f))
          plant(pp.position + RightOf(pp.yaw) * (side * (road.width / 2 + rng.Range(5, 14))), 1.5f);
    }
  }
  // Scattered over the fields.
  const Terrain& t = map.terrain;
  float x1 = t.originX + t.cell * (t.columns - 1), z1 = t.originZ + t.cell * (t.rows - 1);
  for (int i = 0; i < 2200; ++i) {
    Vec3 at{rng.Range(t.originX + 20, x1 - 20), 0, rng.Range(t.originZ + 20, z1 - 20)};
    plant(at, 4.0f);
    // Small groves: a few more round some of them.
    if (i % 4 == 0)
      for (int k = 0; k < 4; ++k) plant(at + Vec3{rng.Range(-12, 12), 0, rng.Range(-12, 12)}, 4.0f);
  }
}

// Rails, sleepers and ballast along each railway. Where the line crosses a road it lies flush
// with the road so that nothing sticks up under the wheels.
void BuildRails(const RegionMap& map, const FreeSpace& fs, Tiles& tiles) {
  const Color ballast = Rgb(0.45f, 0.42f, 0.38f), sleeper = Rgb(0.35f, 0.27f, 0.2f),
              steel = Rgb(0.5f, 0.5f, 0.52f);
  constexpr float kGauge = 1.6f;  // metres between the rails
  for (const Railway& rw : map.railways) {
    std::vector<Vec3> pts = Densify(rw.points, 10.0f);
    float arc = 0, nextSleeper = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i, arc += Distance(pts[i - 1], pts[i])) {
      Vec3 a = pts[i], b = pts[i + 1];
      Vec3 mid = (a + b) * 0.5f;
      Vec3 d = b - a;
      float len = d.magnitude();
      if (len < 1e-3f) continue;
      bool crossing = fs.RoadDistance(Flat(mid), 6.0f) < 3.0f;
      MeshBuilder& mb = tiles.At(SceneryGroup::Rails, mid);
      Quat q = Quat::LookRotation(d.normalized());
      Vec3 right = q * Vec3{1, 0, 0};
      if (crossing) {
        for (float s : {-kGauge / 2, kGauge / 2})
          mb.Box(mid + right * s + Vec3{0, kMarkingLift + 0.01f, 0}, {0.1f, 0.02f, len + 0.02f},
                 steel, q);
        continue;
      }
      mb.Box(mid + Vec3{0, 0.05f, 0}, {3.2f, 0.3f, len + 0.05f}, ballast, q);
      for (float s : {-kGauge / 2, kGauge / 2})
        mb.Box(mid + right * s + Vec3{0, 0.35f, 0}, {0.1f, 0.15f, len + 0.02f}, steel, q);
      for (nextSleeper = std::max(nextSleeper, arc); nextSleeper < arc + len; nextSleeper += 1.5f)
        mb.Box(Lerp(a, b, (nextSleeper - arc) / len) + Vec3{0, 0.24f, 0}, {2.5f, 0.1f, 0.25f},
               sleeper, q);
    }
  }
}

std::shared_ptr<const Mesh> Locomotive() {
  MeshBuilder b;
  Color body = Rgb(0.85f, 0.45f, 0.1f), dark = Rgb(0.15f, 0.15f, 0.17f);
  b.Box({0, 0.55f, 0}, {2.4f, 0.5f, 15.5f}, dark);
  b.Box({0, 2.3f, -1.0f}, {2.9f, 3.0f, 12.5f}, body);
  b.Box({0, 2.5f, 6.1f}, {3.0f, 3.4f, 3.2f}, body);
  b.Box({0, 3.2f, 7.72f}, {2.4f, 0.9f, 0.05f}, kDarkGlass);
  b.Box({0, 4.3f, 0}, {2.6f, 0.3f, 14}, Rgb(0.3f, 0.3f, 0.32f));
  b.Box({0, 1.6f, 7.75f}, {2.9f, 0.4f, 0.1f}, Rgb(0.95f, 0.9f, 0.2f));
  for (float z : {-5.5f, 5.5f})
    for (float x : {-0.8f, 0.8f})
      b.Cylinder({x, 0.45f, z}, 0.45f, 0.2f, dark, Quat::Euler(0, 0, 90), 8);
  return b.Build();
}

std::shared_ptr<const Mesh> Wagon(int type) {
  MeshBuilder b;
  Color dark = Rgb(0.15f, 0.15f, 0.17f);
  b.Box({0, 0.6f, 0}, {2.4f, 0.4f, 13.5f}, dark);
  if (type == 0) {  // a tank wagon
    b.Cylinder({0, 2.2f, 0}, 1.35f, 12.5f, Rgb(0.2f, 0.2f, 0.22f), Quat::Euler(90, 0, 0), 12);
  } else if (type == 1) {  // a grain hopper
    b.Box({0, 2.3f, 0}, {2.9f, 2.9f, 12.8f}, Rgb(0.55f, 0.3f, 0.15f));
  } else {  // a container flat
    b.Box({0, 0.9f, 0}, {2.6f, 0.2f, 13.5f}, dark);
    b.Box({0, 2.3f, -3.2f}, {2.45f, 2.6f, 6.0f}, Rgb(0.1f, 0.35f, 0.65f));
    b.Box({0, 2.3f, 3.2f}, {2.45f, 2.6f, 6.0f}, Rgb(0.75f, 0.15f, 0.1f));
  }
  for (float z : {-5.0f, 5.0f})
    for (float x : {-0.8f, 0.8f})
      b.Cylinder({x, 0.45f, z}, 0.45f, 0.2f, dark, Quat::Euler(0, 0, 90), 8);
  return b.Build();
}

void BuildTrains(const RegionMap& map, Scenery& out) {
  for (const Railway& rw : map.railways) {
    SceneryTrain t;
    t.name = rw.train;
    t.railway = rw.name;
    t.cars.push_back(Locomotive());
    t.carLength.push_back(15.6f);
    int wagons = rw.name.find("Porto") != std::string::npos ? 8 : 6;
    for (int i = 0; i < wagons; ++i) {
      t.cars.push_back(Wagon(rw.name.find("Porto") != std::string::npos ? 2 : i % 2));
      t.carLength.push_back(13.6f);
    }
    out.trains.push_back(std::move(t));
  }
}

// Cheap smooth noise in 0..1 from a few sines, for the ground's patches.
float Patches(float x, float z) {
  float n = std::sin(x * 0.013f + 1.3f) * std::cos(z * 0.011f - 0.7f) +
            0.5f * std::sin(x * 0.041f - z * 0.027f + 2.1f) +
            0.25f * std::sin(x * 0.093f + z * 0.087f);
  return std::clamp(0.5f + n * 0.4f, 0.0f, 1.0f);
}

}  // namespace

float TileSize(SceneryGroup group) {
  return group == SceneryGroup::Trees || group == SceneryGroup::Rails ? 2 * kSceneryTile
                                                                      : kSceneryTile;
}

PolylinePoint PointAlong(const std::vector<Vec3>& pts, float s) {
  if (pts.empty()) return {};
  if (pts.size() == 1) return {pts[0], 0};
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec3 d = pts[i + 1] - pts[i];
    float len = d.magnitude();
    if (s <= len || i + 2 == pts.size()) {
      float t = len > 0 ? std::clamp(s / len, 0.0f, 1.0f) : 0.0f;
      return {Lerp(pts[i], pts[i + 1], t), YawOf(d)};
    }
    s -= len;
  }
  return {pts.back(), 0};
}

size_t Scenery::triangleCount() const {
  size_t n = 0;
  for (const SceneryTile& t : tiles) n += t.mesh->triangleCount();
  for (const SceneryTrain& t : trains)
    for (const auto& c : t.cars) n += c->triangleCount();
  return n;
}

namespace {

// Calls emit(corners, colour) for every piece of marking: a flat quad facing up.
template <class F>
void ForEachMarking(const RegionMap& map, F&& emit) {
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

std::shared_ptr<const Mesh> BuildFerryBoat() {
  MeshBuilder b;
  Color hull = Rgb(0.15f, 0.25f, 0.45f), deck = Rgb(0.45f, 0.45f, 0.45f);
  // The hull's cross-section pushed along the boat.
  b.Extrude({{-7, 0.5f}, {7, 0.5f}, {6.2f, -1.3f}, {-6.2f, -1.3f}}, 36, {0, 0, 0}, hull);
  b.Box({0, 0.55f, 0}, {13.8f, 0.1f, 39.6f}, deck);
  for (float z : {-19.0f, 19.0f})  // the ramps at both ends
    b.Box({0, 0.45f, z}, {9, 0.25f, 2.4f}, Rgb(0.35f, 0.35f, 0.35f),
          Quat::Euler(z > 0 ? 8 : -8, 0, 0));
  for (float x : {-6.85f, 6.85f}) b.Box({x, 1.1f, 0}, {0.15f, 1.0f, 36}, Rgb(0.9f, 0.9f, 0.9f));
  b.Box({6.0f, 2.6f, 4}, {1.6f, 3.6f, 4}, kWhite);
  b.Box({6.0f, 3.8f, 4}, {1.65f, 0.8f, 3.6f}, kDarkGlass);
  b.Box({6.0f, 4.55f, 4}, {2.0f, 0.2f, 4.4f}, kRed);
  return b.Build();
}

Scenery BuildScenery(const RegionMap& map, uint32_t seed) {
  Scenery out;
  FreeSpace fs;
  AddMapObstacles(map, fs);
  Tiles tiles;
  Placer placer(map, fs, tiles, out);
  Rng rng(seed);
  PlaceTollPlazas(map, placer);
  PlacePiers(map, placer);
  PlaceMapLights(map, placer, out);
  PlaceFacilities(map, placer, seed);
  PlaceFreightPlaces(map, placer, rng);
  PlaceCities(map, placer, rng, out);
  PlaceTrees(map, placer, rng);
  BuildRails(map, fs, tiles);
  ForEachMarking(map, [&](const std::vector<Vec3>& quad, Color c) {
    tiles.At(SceneryGroup::Markings, quad[0]).Polygon(quad, Vec3::up(), c);
  });
  BuildTrains(map, out);
  tiles.Emit(out.tiles);
  return out;
}

}  // namespace estrada
