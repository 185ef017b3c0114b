/*
 * Checks the scenery placed around the shipped map: nothing blocks roads, triggers or vehicle
 * poses, places have their structures, and the result is cut into tiles and repeats for the same
 * seed. The helpers turn boxes into sample points and test those against roads and triggers. Cheap
 * bounds and circle tests first narrow each box to its neighbours, then the exact tests run. Road
 * markings, trains, ground colours and the walk along a polyline are checked separately.
 */
#include "scenes/scenery.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "scenes/road_mesh.h"

namespace estrada {
namespace {

using testing::ShippedMap;

// Built on the first call with the default seed and shared by the tests; the seed test builds its
// own.
const Scenery& ShippedScenery() {
  static const Scenery s = BuildScenery(ShippedMap());
  return s;
}

constexpr float kPi = 3.14159265f;

// The checks below sample shapes with plain geometry of their own, apart from the placement
// code, so that a fault in its overlap tests shows here.
float SegmentDistance2D(Vec3 p, Vec3 a, Vec3 b, float* t = nullptr) {
  // Projects p on the segment in plan and holds the result to its ends. A segment of no length
  // would divide by zero, so it counts as the point a with u = 0. The optional t lets the caller
  // interpolate heights at the nearest point.
  float abx = b.x - a.x, abz = b.z - a.z;
  float l2 = abx * abx + abz * abz;
  float u = l2 > 0 ? std::clamp(((p.x - a.x) * abx + (p.z - a.z) * abz) / l2, 0.0f, 1.0f) : 0.0f;
  if (t) *t = u;
  float dx = p.x - (a.x + abx * u), dz = p.z - (a.z + abz * u);
  return std::sqrt(dx * dx + dz * dz);
}

// Points over a box's footprint: its corners, its edges and inside, about every metre (a road
// is wider than that, and the corners are always among them).
std::vector<Vec3> FootprintSamples(const SceneryBox& b) {
  std::vector<Vec3> out;
  float yaw = b.yaw * kPi / 180;
  // The box's own x and z axes, turned by yaw. At 90 degrees u is (0, 0, -1) and v is (1, 0, 0),
  // so the box's z side lies along world x.
  Vec3 u{std::cos(yaw), 0, -std::sin(yaw)}, v{std::sin(yaw), 0, std::cos(yaw)};
  // Rounded up so that steps are at most 1 m: a side of 2.5 m gets 3 steps of 0.83 m and 4
  // samples. At least one step keeps both corners and avoids dividing by zero.
  int nx = std::max(1, static_cast<int>(std::ceil(b.size.x)));
  int nz = std::max(1, static_cast<int>(std::ceil(b.size.z)));
  for (int i = 0; i <= nx; ++i)
    for (int k = 0; k <= nz; ++k)
      out.push_back(b.center + u * (b.size.x * (float(i) / nx - 0.5f)) +
                    v * (b.size.z * (float(k) / nz - 0.5f)));
  return out;
}

struct RoadSurface {
  Vec3 min, max;  // bounds grown by the half width
  // Points into the map passed to Surfaces, which must outlive this.
  const Road* road;
};

std::vector<RoadSurface> Surfaces(const RegionMap& map) {
  std::vector<RoadSurface> out;
  for (const Road& r : map.roads) {
    if (!r.drivable()) continue;
    // Starts inside out, so that the first point sets both corners. The y values are unused; the
    // filter works in plan.
    RoadSurface s{{INFINITY, 0, INFINITY}, {-INFINITY, 0, -INFINITY}, &r};
    for (Vec3 p : r.points) {
      // The margin is the road's whole width while its surface reaches half of that from the
      // centre line, so a box touching the road is not filtered out.
      s.min = {std::min(s.min.x, p.x - r.width), 0, std::min(s.min.z, p.z - r.width)};
      s.max = {std::max(s.max.x, p.x + r.width), 0, std::max(s.max.z, p.z + r.width)};
    }
    out.push_back(s);
  }
  return out;
}

// The road's surface height under p when p lies on the road, else NaN.
float RoadHeightAt(const Road& r, Vec3 p) {
  // Takes the height from the nearest segment, then drops it when even that is further off than
  // half the width. A 9 m road covers up to 4.5 m, edge included. NaN stands for "not on this
  // road", so callers test with isnan before using the height.
  float best = INFINITY, height = NAN;
  for (size_t i = 0; i + 1 < r.points.size(); ++i) {
    float t;
    float d = SegmentDistance2D(p, r.points[i], r.points[i + 1], &t);
    if (d < best) {
      best = d;
      height = r.points[i].y + (r.points[i + 1].y - r.points[i].y) * t;
    }
  }
  return best <= r.width / 2 ? height : NAN;
}

// Turns the offset from the place back into the trigger's own axes and compares it with half of
// each size. With yaw 90 a point 3 m towards +x has across 0 and along 3, so it is measured
// against trigger.z. The border itself is outside, and height is left to the caller.
bool InsideTrigger(const Place& p, Vec3 q) {
  float yaw = p.yaw * kPi / 180;
  float dx = q.x - p.position.x, dz = q.z - p.position.z;
  float across = dx * std::cos(yaw) - dz * std::sin(yaw);
  float along = dx * std::sin(yaw) + dz * std::cos(yaw);
  return std::fabs(across) < p.trigger.x / 2 && std::fabs(along) < p.trigger.z / 2;
}

std::vector<const Place*> AllPlaces(const RegionMap& map) {
  std::vector<const Place*> out;
  // A lambda cannot call itself by name, so it is handed itself as the first argument. Each place
  // comes before its parts, at whatever depth they are nested. The pointers stay valid as long as
  // the map is unchanged.
  auto walk = [&](auto&& self, const Place& p) -> void {
    out.push_back(&p);
    for (const Place& c : p.parts) self(self, c);
  };
  for (const Place& p : map.places) walk(walk, p);
  return out;
}

TEST(Scenery, NothingStandsOnARoadATriggerOrAVehiclePose) {
  const RegionMap& map = ShippedMap();
  const Scenery& s = ShippedScenery();
  std::vector<RoadSurface> roads = Surfaces(map);
  std::vector<const Place*> triggers;
  struct Spot {
    Vec3 at;
    float clear;  // metres
    std::string what;
  };
  std::vector<Spot> spots;
  for (const Place* p : AllPlaces(map)) {
    // A trigger of no width has nothing to keep free, and those of map_light places are left out.
    if (p->trigger.x > 0 && p->kind != "map_light") triggers.push_back(p);
    // Poses need 3 m of free ground around them, the positions of spawns and reposition markers 4
    // m.
    for (const auto& [key, pose] : p->poses)
      spots.push_back({pose.position, 3, p->name + "." + key});
    if (p->kind == "spawn" || p->kind == "reposition_marker")
      spots.push_back({p->position, 4, p->name});
  }
  size_t checked = 0;
  for (const SceneryItem& item : s.items) {
    for (const SceneryBox& b : item.solids) {
      float bottom = b.center.y - b.size.y / 2, top = b.center.y + b.size.y / 2;
      // Radius of the circle around the box's footprint, which holds whatever the yaw: 5 m for a
      // box of 6 x 8 m.
      float reach = std::hypot(b.size.x, b.size.z) / 2;
      // A coarse test of two circles. It may let through something that does not touch, which the
      // samples then settle, but it does not lose a real overlap.
      auto near = [&](Vec3 p, float r) {
        return std::hypot(p.x - b.center.x, p.z - b.center.z) < reach + r;
      };
      std::vector<const RoadSurface*> nearRoads;
      for (const RoadSurface& r : roads)
        if (b.center.x + reach > r.min.x && b.center.x - reach < r.max.x &&
            b.center.z + reach > r.min.z && b.center.z - reach < r.max.z)
          nearRoads.push_back(&r);
      std::vector<const Place*> nearTriggers;
      for (const Place* p : triggers)
        if (near(p->position, std::hypot(p->trigger.x, p->trigger.z) / 2))
          nearTriggers.push_back(p);
      std::vector<const Spot*> nearSpots;
      for (const Spot& sp : spots)
        if (near(sp.at, sp.clear)) nearSpots.push_back(&sp);
      // Most of the cost is in the samples, so a box with nothing near it is left early.
      if (nearRoads.empty() && nearTriggers.empty() && nearSpots.empty()) continue;
      for (Vec3 q : FootprintSamples(b)) {
        ++checked;
        for (const RoadSurface* r : nearRoads) {
          // With the road at 1 m, a box over it must have its underside at 6 m or higher. Off the
          // road h is NaN and the check passes.
          float h = RoadHeightAt(*r->road, q);
          // Over a road only what a truck passes under.
          ASSERT_FALSE(!std::isnan(h) && bottom < h + 5.0f)
              << item.kind << " of \"" << item.place << "\" at (" << q.x << ", " << q.z
              << ") stands on road \"" << r->road->name << "\"";
        }
        // Three conditions must meet for a failure: the sample is inside in plan, the box starts
        // below the trigger's top, and it ends above the trigger's base. The trigger is taken to
        // rise from the place's position by trigger.y.
        for (const Place* p : nearTriggers)
          ASSERT_FALSE(InsideTrigger(*p, q) && bottom < p->position.y + p->trigger.y &&
                       top > p->position.y)
              << item.kind << " of \"" << item.place << "\" fills the trigger of " << p->name;
        for (const Spot* sp : nearSpots)
          ASSERT_GT(std::hypot(q.x - sp->at.x, q.z - sp->at.z), sp->clear)
              << item.kind << " of \"" << item.place << "\" stands on " << sp->what;
      }
    }
  }
  // Shows that the filters above did not leave the exact checks with next to nothing to do.
  EXPECT_GT(checked, 10000u);
}

TEST(Scenery, EveryFacilityAndFreightPlaceHasItsStructure) {
  const RegionMap& map = ShippedMap();
  const Scenery& s = ShippedScenery();
  // Items without a place are skipped, since no place could claim them.
  std::map<std::string, std::set<std::string>> byPlace;  // place -> kinds of its items
  for (const SceneryItem& item : s.items)
    if (!item.place.empty()) byPlace[item.place].insert(item.kind);
  // Place kind first, then the item kind it must have. A place kind may come twice: a toll plaza
  // needs both the plaza and a booth.
  const std::pair<const char*, const char*> wanted[] = {
      {"fuel_station", "fuel_station"},
      {"workshop", "workshop"},
      {"paint_shop", "paint_shop"},
      {"hospital", "hospital"},
      {"food_stall", "food_stall"},
      {"barber", "barber"},
      {"clothing_shop", "clothing_shop"},
      {"police_inspection", "police_inspection"},
      {"federal_inspection", "federal_inspection"},
      {"speed_camera", "speed_camera"},
      {"toll_plaza", "toll_plaza"},
      {"toll_plaza", "toll_booth"},
      {"bus_station", "bus_station"},
      {"map_light", "map_light"},
      {"port", "crane"},
      {"port", "containers"},
      {"farm", "barn"},
      {"farm", "silo"},
      {"refinery", "tank"},
      {"market", "market_shed"},
      {"ferry_dock", "ferry_pier"},
      {"ferry_pay_point", "ferry_pay_point"}};
  // A place with no items gets an empty set from byPlace and fails here. A kind that has no places
  // in the map is passed over in silence.
  for (auto [placeKind, itemKind] : wanted)
    for (const Place* p : map.PlacesOfKind(placeKind))
      EXPECT_TRUE(byPlace[p->name].count(itemKind))
          << p->name << " (" << placeKind << ") has no " << itemKind;
  // Every structure that can be driven into is solid; trees and lamps are not.
  size_t buildings = 0, trees = 0, colliders = 0;
  for (const SceneryItem& item : s.items) {
    if (item.kind == "building") ++buildings;
    if (item.kind == "tree") {
      ++trees;
      EXPECT_FALSE(item.collides);
    }
    // A box counts when both its item collides and the box itself is marked as a collider.
    for (const SceneryBox& b : item.solids) colliders += item.collides && b.collider;
  }
  // The four cities are built up and the countryside is wooded.
  EXPECT_GT(buildings, 150u);
  EXPECT_GT(trees, 1000u);
  // More colliders than buildings means that structures other than the city blocks must add to
  // them, or blocks have several each.
  EXPECT_GT(colliders, buildings);
  std::printf("scenery: %zu items, %zu buildings, %zu trees, %zu colliders, %zu lamps\n",
              s.items.size(), buildings, trees, colliders, s.lamps.size());
}

TEST(Scenery, CityBlocksStayInsideTheirCity) {
  const RegionMap& map = ShippedMap();
  for (const SceneryItem& item : ShippedScenery().items) {
    if (item.kind != "building") continue;
    // The first solid stands for the whole building, so a building item needs at least one.
    Vec3 c = item.solids.front().center;
    bool inCity = false;
    for (const Place* city : map.PlacesOfKind("city")) {
      float dx = c.x - city->position.x, dz = c.z - city->position.z;
      // The centre may lie up to 20 m past the radius: a city of radius 100 takes blocks closer
      // than 120 m. One matching city is enough.
      inCity |= std::sqrt(dx * dx + dz * dz) < *city->value("radius") + 20;
    }
    EXPECT_TRUE(inCity) << "a city block at (" << c.x << ", " << c.z << ") is in no city";
  }
}

// Heights of the drivable surface itself: the triangles the physics drives on.
class SurfaceHeights {
 public:
  // Files each triangle under the 10 m cells its bounds touch, so Under reads a single cell. The
  // mesh is kept by reference and must outlive this object.
  explicit SurfaceHeights(const Mesh& m) : m_(m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
           c = m.positions[m.indices[t + 2]];
      int x0 = Cell(std::min({a.x, b.x, c.x})), x1 = Cell(std::max({a.x, b.x, c.x}));
      int z0 = Cell(std::min({a.z, b.z, c.z})), z1 = Cell(std::max({a.z, b.z, c.z}));
      for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) cells_[{x, z}].push_back(t);
    }
  }
  // Every height of the surface right under p.
  std::vector<float> Under(Vec3 p) const {
    // Collects the height of each triangle that covers p, not just the first, since road surfaces
    // can overlap at junctions. An empty result means there is no road under p.
    std::vector<float> out;
    auto it = cells_.find({Cell(p.x), Cell(p.z)});
    if (it == cells_.end()) return out;
    for (size_t t : it->second) {
      Vec3 a = m_.positions[m_.indices[t]], b = m_.positions[m_.indices[t + 1]],
           c = m_.positions[m_.indices[t + 2]];
      float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      // A triangle seen edge-on in plan has no area there, and dividing by d would give useless
      // weights.
      if (std::fabs(d) < 1e-9f) continue;
      float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
      float v = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
      // The weights of a, b and c must not be negative, with a small tolerance so that points on a
      // shared edge are found.
      if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f) continue;
      out.push_back(a.y * u + b.y * v + c.y * (1 - u - v));
    }
    return out;
  }

 private:
  // floor keeps cells the same width on both sides of zero: -5 goes to cell -1, 5 to cell 0.
  static int Cell(float v) { return static_cast<int>(std::floor(v / 10.0f)); }
  const Mesh& m_;
  std::map<std::pair<int, int>, std::vector<size_t>> cells_;
};

TEST(Scenery, MarkingsLieJustAboveTheRoads) {
  const RegionMap& map = ShippedMap();
  Mesh m = BuildRoadMarkings(map);
  ASSERT_GT(m.triangleCount(), 1000u);
  RegionMesh region = BuildRegionMesh(map);
  SurfaceHeights surface(region.roads);
  size_t off = 0;
  // A corner passes when it lies between 5 mm and 60 mm above at least one surface under it. With
  // a surface at 1 m, that is a height between 1.005 and 1.06.
  for (Vec3 p : m.positions) {
    bool on = false;
    // Clear of the surface (no fighting for the same depth) yet not floating.
    for (float h : surface.Under(p)) on |= p.y - h > 0.005f && p.y - h < 0.06f;
    // Reports the first five by position and counts the rest, so one broken road does not flood
    // the output.
    if (!on && off < 5) ADD_FAILURE() << "marking corner off the road at " << p.x << ", " << p.z;
    off += !on;
  }
  EXPECT_EQ(off, 0u) << "marking corners off the road surface";
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    // The y part is twice the area in plan, so this refuses slivers as well as triangles that face
    // down.
    ASSERT_GT(Cross(b - a, c - a).y, 1e-5f) << "a marking faces down or has no area";
  }
}

TEST(Scenery, SameSeedSameSceneryOtherSeedOtherCities) {
  const RegionMap& map = ShippedMap();
  // a and b share seed 7 and must match; c has seed 8 and must differ.
  Scenery a = BuildScenery(map, 7), b = BuildScenery(map, 7), c = BuildScenery(map, 8);
  ASSERT_EQ(a.tiles.size(), b.tiles.size());
  for (size_t i = 0; i < a.tiles.size(); ++i) {
    // Compares contents exactly, with no tolerance, and tile by tile, so the order of the tiles
    // must repeat too.
    EXPECT_EQ(a.tiles[i].mesh->positions, b.tiles[i].mesh->positions);
    EXPECT_EQ(a.tiles[i].mesh->indices, b.tiles[i].mesh->indices);
  }
  ASSERT_EQ(a.items.size(), b.items.size());
  // With no building in the scenery this gives the origin for both seeds, and the comparison below
  // then fails.
  auto firstBuilding = [](const Scenery& s) {
    for (const SceneryItem& item : s.items)
      if (item.kind == "building") return item.solids.front().center;
    return Vec3{};
  };
  EXPECT_NE(firstBuilding(a), firstBuilding(c));
}

TEST(Scenery, TilesHoldWhatLiesInThemAndStayFew) {
  const Scenery& s = ShippedScenery();
  std::set<std::tuple<int, int, int>> seen;
  std::map<SceneryGroup, size_t> perGroup;
  for (const SceneryTile& t : s.tiles) {
    // insert reports false for a key that is already there, which means a second mesh for the same
    // group, column and row.
    EXPECT_TRUE(seen.insert({static_cast<int>(t.group), t.column, t.row}).second)
        << "two meshes for one tile and group";
    ++perGroup[t.group];
    ASSERT_FALSE(t.mesh->indices.empty());
    Vec3 lo, hi;
    t.mesh->Bounds(lo, hi);
    // An item is filed by its origin; nothing reaches more than 60 m past its tile.
    float size = TileSize(t.group);
    // With 250 m tiles, column 2 covers 500 to 750, and its mesh may reach from 440 to 810. Column
    // -1 covers -250 to 0.
    EXPECT_GE(lo.x, t.column * size - 60);
    EXPECT_LE(hi.x, (t.column + 1) * size + 60);
    EXPECT_GE(lo.z, t.row * size - 60);
    EXPECT_LE(hi.z, (t.row + 1) * size + 60);
    // Markings are left out of the colour check; the other groups need one colour for each
    // position.
    if (t.group != SceneryGroup::Markings) {
      EXPECT_EQ(t.mesh->colors.size(), t.mesh->positions.size()) << "scenery is painted";
    }
  }
  // The region is 23 x 18 tiles of 250 m; a group fills only those with something in them, so
  // the whole region stays a few hundred draws.
  EXPECT_LT(s.tiles.size(), 400u);
  std::printf(
      "scenery tiles: %zu (structures %zu, trees %zu, markings %zu, rails %zu, lamps "
      "%zu), %zu triangles\n",
      s.tiles.size(), perGroup[SceneryGroup::Structures], perGroup[SceneryGroup::Trees],
      perGroup[SceneryGroup::Markings], perGroup[SceneryGroup::Rails],
      perGroup[SceneryGroup::Lamps], s.triangleCount());
}

TEST(Scenery, TrainsForEveryRailwayAndTheGroundIsPainted) {
  const RegionMap& map = ShippedMap();
  const Scenery& s = ShippedScenery();
  ASSERT_EQ(s.trains.size(), map.railways.size());
  for (size_t i = 0; i < s.trains.size(); ++i) {
    // Trains and railways are matched by index, so both lists must keep the same order.
    EXPECT_EQ(s.trains[i].name, map.railways[i].train);
    EXPECT_GE(s.trains[i].cars.size(), 2u);
    // carLength runs parallel to cars, one length for each.
    EXPECT_EQ(s.trains[i].cars.size(), s.trains[i].carLength.size());
  }
  Mesh ground;
  // Four hand-placed points stand in for a terrain mesh. The third is the bank and the fourth the
  // field compared at the end.
  ground.positions = {{0, 1, 0}, {-1250, 0.5f, 0}, {-1020, 1, 0}, {-2000, 1, 1500}};
  PaintGround(ground, map);
  ASSERT_EQ(ground.colors.size(), ground.positions.size());
  for (Vec3 c : ground.colors) {
    EXPECT_GE(std::min({c.x, c.y, c.z}), 0.0f);
    EXPECT_LE(std::max({c.x, c.y, c.z}), 1.0f);
  }
  // Sand at the river's bank is yellower than the grass far from it.
  Vec3 bank = ground.colors[2], field = ground.colors[3];
  // Red minus green measures how yellow the ground is, so the test does not depend on the exact
  // shades.
  EXPECT_GT(bank.x - bank.y, field.x - field.y);
}

TEST(Scenery, PointAlongWalksThePolyline) {
  // Two legs of 10 m, first towards +z (yaw 0), then towards +x (yaw 90). A distance of 15 is 5 m
  // into the second leg, at (5, 0, 10). Distances of -5 and 40 fall outside the 20 m line and are
  // held to its ends, with the yaw of the leg there.
  std::vector<Vec3> line = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  struct Case {
    float s;
    Vec3 at;
    float yaw;
  } cases[] = {{-5, {0, 0, 0}, 0}, {5, {0, 0, 5}, 0}, {15, {5, 0, 10}, 90}, {40, {10, 0, 10}, 90}};
  for (const Case& c : cases) {
    PolylinePoint p = PointAlong(line, c.s);
    EXPECT_NEAR(Distance(p.position, c.at), 0, 1e-4f) << c.s;
    EXPECT_NEAR(p.yaw, c.yaw, 1e-3f) << c.s;
  }
}

}  // namespace
}  // namespace estrada
