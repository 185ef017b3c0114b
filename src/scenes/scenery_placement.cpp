// Where the scenery goes: every design tried at its spots against the free space, the city
// blocks, street lamps and trees, and the rails and trains; BuildScenery runs them in order.
#include <algorithm>
#include <cmath>

#include "scenes/road_mesh.h"
#include "scenes/scenery_parts.h"

namespace estrada {

using namespace scenery_parts;

namespace {

// Tests a design against the free space before drawing it, then records what was built in the
// scenery. A failed try adds no mesh, room or item, so callers can walk from spot to spot until
// one returns true. It holds references only: the map, free space, tiles and scenery must outlive
// it.
class Placer {
 public:
  Placer(const RegionMap& map, FreeSpace& fs, Tiles& tiles, Scenery& out)
      : map_(map), fs_(fs), tiles_(tiles), out_(out) {}

  // Ground under a footprint: the lowest terrain around it, a little sunk so that no corner
  // floats.
  float Ground(Vec3 at, float radius) const {
    // Takes the least of five heights: the centre and the four corners of a square whose sides are
    // twice the radius.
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
    // The design runs twice from the same seed: first without a mesh builder, just to collect its
    // solids, then for real. A design must therefore depend only on its captures and the Rng it is
    // given, or the room tested here would differ from the room built below.
    Rng dry(seed);
    Kit probe(nullptr, at, yaw, &item);
    design(probe, dry);
    for (const SceneryBox& b : item.solids) {
      if (!fs_.Free(b, margin)) return false;
      // Half the longer horizontal side is the reach tested for water, so the answer does not
      // depend on which way the box is turned.
      if (!allowWater && InWater(map_, Flat(b.center), std::max(b.size.x, b.size.z) / 2))
        return false;
    }
    SceneryItem built{kind, place, {}, true};
    Rng real(seed);
    Kit kit(&tiles_.At(SceneryGroup::Structures, at), at, yaw, &built);
    kit.SetNightPanes(&tiles_.At(SceneryGroup::Windows, at));
    design(kit, real);
    for (const SceneryBox& b : built.solids) fs_.AddBox(b, 0.5f);
    out_.items.push_back(std::move(built));
    return true;
  }

  // For items drawn without Try; the caller must test their room and mark it as taken itself.
  void Keep(SceneryItem item) { out_.items.push_back(std::move(item)); }

  // Next to a place's trigger (or its position): rings of spots round it, the design facing
  // the place. The first free spot wins.
  bool Beside(const Place& p, const Design& design, const std::string& kind, float halfSize,
              uint32_t seed) {
    Vec3 c = p.position;
    // A trigger under 4 m, or none, counts as 4 m. With a trigger 10 m wide and a halfSize of 6,
    // the first spot to the side lies 5 + 6 + 2 = 13 m from the centre, and each ring after it 3 m
    // further.
    float across = std::max(p.trigger.x, 4.0f) / 2, along = std::max(p.trigger.z, 4.0f) / 2;
    Vec3 right = RightOf(p.yaw), fwd = Forward(p.yaw);
    for (float extra = 2.0f; extra <= 60.0f; extra += 3.0f) {
      for (int side : {1, -1}) {
        // A slide of 0.5 reaches the trigger's end and 1 goes as far again past it. The spot level
        // with the centre comes first, so a design is pushed along only when that one is taken.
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
    // Each item has 40 attempts on average, so a crowded place ends up with fewer than `count`
    // instead of looping for ever.
    for (int attempt = 0; attempt < count * 40 && placed < count; ++attempt) {
      // The square root spreads the spots evenly over the area; a plain random radius would crowd
      // them at the centre. A radius of 60 gives spots up to 54 m out.
      float a = rng.Range(0, 2 * kPi), r = std::sqrt(rng.Range(0, 1)) * radius * 0.9f;
      // Spots drawn too close are pushed out to the minimum distance, not drawn again.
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

struct Circle {
  Vec2 centre;
  float radius;  // metres
};

// A place without a radius still gets a circle of `extra` metres; with an `extra` of 0 such a
// circle contains nothing, as InsideAny wants a distance strictly below the radius.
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

// Gathers the circles anew on each call; code that tests many points should keep the result of
// Circles and use InsideAny, as PlaceTrees does.
bool InsideAnyRadius(const RegionMap& map, Vec3 p, std::initializer_list<const char*> kinds,
                     float extra) {
  return InsideAny(Circles(map, kinds, extra), p);
}

void PlaceFacilities(const RegionMap& map, Placer& placer, uint32_t seed) {
  uint32_t n = 0;
  // Visits the parts of places at any depth. A lambda cannot name itself, so it is handed to
  // itself as `self`.
  auto visit = [&](auto&& self, const Place& p) -> void {
    // Counts every place visited, with or without a design, so that each gets its own seed.
    // Inserting a place in the map changes the seeds of the ones after it.
    ++n;
    for (const FacilityDesign& d : FacilityDesigns()) {
      if (p.kind != d.kind) continue;
      // A depot inside the port, farm, refinery or market is part of their own buildings.
      bool freight = p.kind == "freight_origin" || p.kind == "freight_delivery";
      if (freight && InsideAnyRadius(map, p.position, {"port", "farm", "refinery", "market"}, 0))
        continue;
      // The loop goes on after a match, so a kind listed with several designs gets each of them. A
      // design that finds no free spot is left out.
      placer.Beside(p, d.design, p.kind, d.halfSize, seed * 31u + n);
    }
    for (const Place& c : p.parts) self(self, c);
  };
  for (const Place& p : map.places) visit(visit, p);
}

// Within a place the order of the calls decides who gets the room first. The generator is shared
// with the cities and trees that follow, so changing a count here also changes what they draw.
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
      // The minimum of 6 m keeps the house off the home's own position.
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
      // Flattened and made unit length again, so that the 30 m below are measured on the level
      // even when the pay point is higher than the dock.
      toBank.y = 0;
      toBank = toBank.normalized();
      float yaw = YawOf(toBank);
      // The narrowest gap that is free wins. The arms are 3 m wide, so a spread of 11 leaves 22 -
      // 3 = 19 m between them and a spread of 17 leaves 31 m.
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
        // The arms' top is 0.3 + 0.8 = 1.1 m above the design's origin, so sinking it by 1.1 m
        // brings the top level with the dock. Being 16 m long and centred 30 m out, they run from
        // 22 to 38 m from the dock.
        at.y = dock.position.y - 1.1f;
        // Water is allowed, and the negative radius keeps the height just set; settling on the
        // ground would sink the pier to the river bed.
        if (placer.Try(pier, at, yaw, "ferry_pier", dock.name, 7, 0.0f, true, -1.0f)) break;
      }
    }
  }
}

void PlaceTollPlazas(const RegionMap& map, Placer& placer) {
  for (const Place* p : map.PlacesOfKind("toll_plaza")) {
    const Road* road = map.FindRoad(p->ref("road"));
    // A plaza whose road is not found is laid out as if the road were 24 m wide.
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
            // Keeps the furthest of the four pillars, so the canopy built afterwards covers them
            // all, even when one had to move out further than the rest.
            reach = std::max(reach, half + out);
            break;
          }
        }
      }
      Design booth = [](Kit& k, Rng&) {
        k.Box({0, 1.4f, 0}, {2.2f, 2.8f, 3.4f}, Rgb(0.92f, 0.92f, 0.9f));
        // The glass is 5 cm wider than the booth, so it stands 2.5 cm proud on both sides and is
        // not hidden in the wall.
        k.Box({0, 1.9f, 0}, {2.25f, 0.9f, 2.6f}, kDarkGlass, false);
        k.Box({0, 2.95f, 0}, {2.6f, 0.3f, 3.8f}, Rgb(0.1f, 0.35f, 0.7f), false);
        // The lanes' barriers are their own objects, turned by the toll components.
      };
      // Unlike the pillars, the booth settles on the ground. The one on the left is turned half
      // round, so the two mirror each other across the road.
      for (float out = 2.5f; out < 12.0f; out += 0.5f)
        if (placer.Try(booth, c + right * (side * (half + out)), p->yaw + (side > 0 ? 0 : 180),
                       "toll_booth", p->name, 3, 0.0f, false, 1.5f))
          break;
    }
    // Must come after both sides are done, since it copies `reach`. For a reach of 13.5 m the roof
    // is 28.5 m wide, 0.75 m past the pillars' centres at each end.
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
      // Walks the whole road once for each side, with separate building and lamp positions, so the
      // two sides do not line up.
      for (int side : {1, -1}) {
        float s = rng.Range(2, 10);
        float nextLamp = rng.Range(5, 20);
        while (s < length) {
          PolylinePoint pp = PointAlong(pts, s);
          float fromCentre = Len2(Sub(Flat(pp.position), centre));
          float w = rng.Range(9, 17), d = rng.Range(9, 15);
          // Leaves the outer 5% of the radius empty and moves on in 20 m steps, because a road may
          // enter the city again further along.
          if (fromCentre > radius * 0.95f) {
            s += 20;
            continue;
          }
          Vec3 right = RightOf(pp.yaw);
          float near = 1.0f - fromCentre / radius;  // 1 in the middle, 0 at the edge
          // Squaring `near` gathers the tall buildings in the middle: halfway out it is 0.25, and
          // 0.25 * 9 adds at most 2 floors, while close to the centre the same term can add 8.
          int floors = 1 + rng.Int(0, 2) + static_cast<int>(near * near * rng.Range(0, 9));
          float setback = road.width / 2 + 3.5f;
          // The front wall stands 3.5 m past the road's edge whatever the depth. For a road 8 m
          // wide and a depth of 10 m, the centre is 4 + 3.5 + 5 = 12.5 m from the road's middle.
          Vec3 at = pp.position + right * (side * (setback + d / 2));
          float yaw = pp.yaw + (side > 0 ? -90.0f : 90.0f);  // front to the street
          uint32_t seed = static_cast<uint32_t>(rng.Int(0, 1 << 30));
          // The sizes are drawn beforehand and captured by value, so both runs inside Try build
          // the same building.
          Design b = [w, d, floors](Kit& k, Rng& r) { CityBuilding(k, r, w, d, floors); };
          placer.Try(b, at, yaw, "building", "", seed, 1.0f, false, std::max(w, d) / 2);
          // A second row, 3 m behind the first and only in the inner 70% of the radius. It is
          // tried even when the front building found no room.
          if (near > 0.3f && rng.Chance(0.6f)) {
            float d2 = rng.Range(9, 14);
            int f2 = 1 + rng.Int(0, 2) + static_cast<int>(near * rng.Range(0, 6));
            Vec3 at2 = pp.position + right * (side * (setback + d + 3 + d2 / 2));
            Design b2 = [w, d2, f2](Kit& k, Rng& r) { CityBuilding(k, r, w, d2, f2); };
            placer.Try(b2, at2, yaw, "building", "", seed + 1, 1.0f, false, std::max(w, d2) / 2);
          }
          // Lamps are looked at only at the building steps, so they stand at least 40 m apart,
          // usually a little more.
          if (s >= nextLamp && road.kind != "dirt") {
            Vec3 lampAt = pp.position + right * (side * (road.width / 2 + 1.3f));
            float lampYaw = YawOf(-right * static_cast<float>(side));
            SceneryBox room{lampAt + Vec3{0, 4, 0}, {0.5f, 8, 0.5f}, lampYaw};
            // Built by hand because the pole and the head go to different tile groups, while Try
            // gives a design one main kit. The lamp stands 1.3 m past the road's edge, in the 3.5
            // m strip the front walls leave open.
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
            // Moves on even when the spot was taken, so a blocked lamp is skipped and not tried
            // again at the next building.
            nextLamp = s + 40.0f;
          }
          // The step counts this building's width but not the next one's: after 9 m and a gap of 2
          // m, a 17 m building would need 13 m between centres and has 11. Try is what turns such
          // overlaps down.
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
    // One try on the spot, then eight directions 45 degrees apart on each circle from 4 to 40 m.
    // If all 81 spots are taken, the light gets neither mast nor lamp.
    for (float r = 0; r <= 40 && !done; r += 4)
      for (int k = 0; k < (r == 0 ? 1 : 8) && !done; ++k) {
        Vec3 at = base + Vec3{std::cos(k * kPi / 4) * r, 0, std::sin(k * kPi / 4) * r};
        if (placer.Try(mast, at, p->yaw, "map_light", p->name, 1, 1.0f, false, 1.0f)) {
          done = true;
          // Try settles its own copy of the spot, so the height is worked out again here. The
          // radius must be the same 1.0 as in the call above, or the heads would not meet the
          // mast.
          float ground = placer.Ground(at, 1.0f);
          Vec3 g{at.x, ground, at.z};
          // Only there for the kit to write to; the mast's own item already stands for this light.
          SceneryItem heads{"map_light_head", p->name, {}, false};
          Kit head(&placer.tiles().At(SceneryGroup::Lamps, g), g, p->yaw, &heads);
          for (float x : {-1.6f, -0.55f, 0.55f, 1.6f})
            head.Box({x, 15.2f, 0.2f}, {0.8f, 0.5f, 0.5f}, Rgb(1.0f, 0.95f, 0.8f), false);
          out.lamps.push_back({Vec3{at.x, ground + 15.0f, at.z}, p->name});
        }
      }
  }
}

void PlaceTrees(const RegionMap& map, Placer& placer, Rng& rng) {
  std::vector<Circle> built = Circles(map, {"city"}, 15);
  for (const Circle& c : Circles(map, {"port", "refinery", "farm", "market", "home"}, 5))
    built.push_back(c);
  // The height passed in does not matter, as it is replaced by the ground's; the field spots come
  // with 0.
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
    // Only a 1 m column is marked as taken, not the 3 m room, so the next tree's own room and
    // margin set how close it may stand.
    placer.space().AddBox({at + Vec3{0, 3, 0}, {1, 6, 1}, 0}, 0.5f);
    placer.Keep(std::move(item));
  };
  // Rows along the roads outside the cities.
  for (const Road& road : map.roads) {
    if (!road.drivable()) continue;
    std::vector<Vec3> pts = Densify(road.points, 5.0f);
    float length = 0;
    for (size_t i = 1; i < pts.size(); ++i) length += Distance(pts[i - 1], pts[i]);
    // The offset starts at 5 m past the edge, which clears this road: half the crown's room and
    // the margin need 1.5 + 1.5 = 3 m.
    for (float s = rng.Range(0, 10); s < length; s += rng.Range(14, 30)) {
      PolylinePoint pp = PointAlong(pts, s);
      for (int side : {1, -1})
        if (rng.Chance(0.55f))
          plant(pp.position + RightOf(pp.yaw) * (side * (road.width / 2 + rng.Range(5, 14))), 1.5f);
    }
  }
  // Scattered over the fields.
  const Terrain& t = map.terrain;
  // The last column lies columns - 1 cells from the first: 101 columns of 10 m span 1000 m. Spots
  // keep 20 m from the edges, so a grove tree up to 12 m away is still 8 m inside.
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
    // The step runs after ++i, so it adds the piece just finished and `arc` is the distance to the
    // start of the current one. It runs on `continue` too, which keeps the sleepers' count right.
    for (size_t i = 0; i + 1 < pts.size(); ++i, arc += Distance(pts[i - 1], pts[i])) {
      Vec3 a = pts[i], b = pts[i + 1];
      Vec3 mid = (a + b) * 0.5f;
      Vec3 d = b - a;
      float len = d.magnitude();
      if (len < 1e-3f) continue;
      // Judged at the middle of the piece and applied to its whole length.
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
      // Each layer bites into the one below, so no gap shows: ballast up to 0.20 m, sleepers from
      // 0.19 to 0.29, rails from 0.275. The extra length closes the joints between pieces.
      mb.Box(mid + Vec3{0, 0.05f, 0}, {3.2f, 0.3f, len + 0.05f}, ballast, q);
      for (float s : {-kGauge / 2, kGauge / 2})
        mb.Box(mid + right * s + Vec3{0, 0.35f, 0}, {0.1f, 0.15f, len + 0.02f}, steel, q);
      // Carries the spacing over from piece to piece: after a sleeper at 9 m, the next is at 10.5
      // m, half a metre into the second 10 m piece. After a crossing it starts afresh at `arc`, or
      // the sleepers missed there would be laid behind this piece.
      for (nextSleeper = std::max(nextSleeper, arc); nextSleeper < arc + len; nextSleeper += 1.5f)
        mb.Box(Lerp(a, b, (nextSleeper - arc) / len) + Vec3{0, 0.24f, 0}, {2.5f, 0.1f, 0.25f},
               sleeper, q);
    }
  }
}

void BuildTrains(const RegionMap& map, Scenery& out) {
  for (const Railway& rw : map.railways) {
    SceneryTrain t;
    t.name = rw.train;
    t.railway = rw.name;
    // `cars` and `carLength` run in step, so every car added needs its length added too.
    t.cars.push_back(Locomotive());
    t.carLength.push_back(15.6f);
    // A railway with "Porto" in its name gets eight wagons of type 2; the others get six,
    // alternating types 0 and 1.
    int wagons = rw.name.find("Porto") != std::string::npos ? 8 : 6;
    for (int i = 0; i < wagons; ++i) {
      t.cars.push_back(Wagon(rw.name.find("Porto") != std::string::npos ? 2 : i % 2));
      t.carLength.push_back(13.6f);
    }
    out.trains.push_back(std::move(t));
  }
}

}  // namespace

// The map's obstacles go in first, as every placement is tested against them. Things tied to a
// spot come before those that can go elsewhere, and trees take what is left. Emit must stay last,
// after all the drawing into the tiles.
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
