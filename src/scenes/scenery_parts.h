#pragma once
// The parts the scenery is built from, shared by its files: the free space it keeps off
// (scenery_free_space.cpp), the building designs (scenery_designs.cpp), the placement
// (scenery_placement.cpp) and the road markings and ground paint (scenery_markings.cpp). Not for
// use outside the scenery.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/world/mesh_builder.h"
#include "scenes/scenery.h"

namespace estrada::scenery_parts {

inline constexpr float kPi = 3.14159265358979f;

inline float Rad(float deg) {
  return deg * kPi / 180.0f;
}
inline float YawOf(Vec3 d) {
  return std::atan2(d.x, d.z) * 180.0f / kPi;
}
inline Vec3 Forward(float yaw) {
  return {std::sin(Rad(yaw)), 0, std::cos(Rad(yaw))};
}
inline Vec3 RightOf(float yaw) {
  return {std::cos(Rad(yaw)), 0, -std::sin(Rad(yaw))};
}
inline Vec2 Flat(Vec3 p) {
  return {p.x, p.z};
}
inline Vec2 Sub(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline float Dot2(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float Len2(Vec2 a) {
  return std::sqrt(Dot2(a, a));
}

inline Color Rgb(float r, float g, float b) {
  return {r, g, b, 1};
}
inline Color Mix(Color a, Color b, float t) {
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

float PointBoxDistance(Vec2 p, Vec2 h);
float PointSegmentDistance(Vec2 p, Vec2 a, Vec2 b);
bool SegmentHitsBox(Vec2 a, Vec2 b, Vec2 h);
float SegmentRectDistance(const Rect2& r, Vec2 a, Vec2 b);
bool RectsOverlap(const Rect2& a, const Rect2& b);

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
void AddMapObstacles(const RegionMap& map, FreeSpace& fs);
bool InWater(const RegionMap& map, Vec2 p, float margin);

// ---------------------------------------------------------------------------------------------
// Tiles and the kit designs draw with.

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
  // Where the panes lit at night go (a tile of the windows group); none: they are not drawn.
  void SetNightPanes(MeshBuilder* panes) { panes_ = panes; }
  // A flat pane lit at night, a rectangle `halfSize` (across, up) about `c` facing `outward`
  // (local, horizontal); draw-only.
  void NightPane(Vec3 c, Vec2 halfSize, Vec3 outward, Color col) {
    if (!panes_) return;
    Vec3 across = Cross(Vec3::up(), outward).normalized() * halfSize.x, up{0, halfSize.y, 0};
    panes_->Polygon(
        {At(c - across - up), At(c + across - up), At(c + across + up), At(c - across + up)},
        q_ * outward, col);
  }

 private:
  MeshBuilder* mb_;
  MeshBuilder* panes_ = nullptr;
  Vec3 origin_;
  float yaw_;
  Quat q_;
  SceneryItem* item_;
};

using Design = std::function<void(Kit&, Rng&)>;

// ---------------------------------------------------------------------------------------------
// Designs. Local frame: origin at the footprint's centre on the ground, +z the front.

inline const Color kConcrete = Rgb(0.62f, 0.61f, 0.58f);
inline const Color kDarkGlass = Rgb(0.16f, 0.2f, 0.26f);
inline const Color kSteel = Rgb(0.55f, 0.57f, 0.6f);
inline const Color kRoofTile = Rgb(0.62f, 0.3f, 0.2f);
inline const Color kWhite = Rgb(0.92f, 0.92f, 0.9f);
inline const Color kRed = Rgb(0.8f, 0.12f, 0.1f);

void Floors(Kit& k, float w, float d, float h, float y0, float floorH);
void FuelStation(Kit& k, Rng&);
void ShedWithDoor(Kit& k, Color walls, Color door, float w, float d, float h);
void Workshop(Kit& k, Rng&);
void PaintShop(Kit& k, Rng&);
void Hospital(Kit& k, Rng&);
void SmallShop(Kit& k, Color walls, Color awning, float w);
void FoodStall(Kit& k, Rng&);
void Barber(Kit& k, Rng&);
void ClothingShop(Kit& k, Rng&);
void InspectionPost(Kit& k, bool federal);
void PoliceInspection(Kit& k, Rng&);
void FederalInspection(Kit& k, Rng&);
void SpeedCamera(Kit& k, Rng&);
void BusShelter(Kit& k, Rng&);
void Warehouse(Kit& k, Rng& rng);
void House(Kit& k, Rng&);
void Crane(Kit& k, Rng&);
void Containers(Kit& k, Rng& rng);
void Barn(Kit& k, Rng&);
void Silos(Kit& k, Rng&);
void Tank(Kit& k, Rng& rng);
void PipeRack(Kit& k, Rng&);
void Chimney(Kit& k, Rng&);
void MarketShed(Kit& k, Rng&);
void TicketBooth(Kit& k, Rng&);
void CityBuilding(Kit& k, Rng& rng, float w, float d, int floors);
void StreetLamp(Kit& pole, Kit& head, float height, float reach);
void TreeDesign(Kit& k, Rng& rng);
std::shared_ptr<const Mesh> Locomotive();
std::shared_ptr<const Mesh> Wagon(int type);

// The design of each facility kind, with its rough half size (metres) for the first ring.
struct FacilityDesign {
  const char* kind;
  Design design;
  float halfSize;
};
const std::vector<FacilityDesign>& FacilityDesigns();

// ---------------------------------------------------------------------------------------------
// Markings.

// Gets every piece of marking: a flat quad facing up (its four corners) and its colour.
using MarkingSink = std::function<void(const std::vector<Vec3>&, Color)>;
void ForEachMarking(const RegionMap& map, const MarkingSink& emit);

}  // namespace estrada::scenery_parts
