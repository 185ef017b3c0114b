#pragma once
// The region's scenery, drawn in 3D: road markings, ground colours, a structure for every
// facility and freight place, city blocks, trees, street lamps, railways and trains. Pure mesh
// and data building, so it can be checked without a window; world_scene puts it in the scene.
//
// Static scenery is merged into square tiles, one mesh per tile and group, so that a whole
// region costs a few hundred draws and the renderer can cull a tile by its bounds. Everything
// solid is also kept as a list of boxes: the scene turns them into static colliders, and the
// placement tests them against the roads, the trigger volumes and the vehicle poses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/mesh.h"
#include "scenes/region_map.h"

namespace estrada {

constexpr float kSceneryTile = 250.0f;       // metres, side of a tile of buildings
constexpr uint32_t kScenerySeed = 20230601;  // the shipped look
constexpr float kMarkingLift = 0.025f;       // metres a marking floats above the road
// Anything higher than this above a road may reach over it (a toll canopy, a camera's arm).
constexpr float kRoadClearance = 5.5f;  // metres

// A box standing upright, turned about +y: the solid parts of scenery.
struct SceneryBox {
  Vec3 center;           // metres, world
  Vec3 size;             // metres, (across, height, along) before the turn
  float yaw = 0.0f;      // degrees
  bool collider = true;  // false: room kept free for draw-only parts
};

// One placed thing: a facility's building, a city block, a tree ...
struct SceneryItem {
  std::string kind;                // "fuel_station", "building", "tree", "crane" ...
  std::string place;               // the map place it belongs to; empty for city fill and trees
  std::vector<SceneryBox> solids;  // its volume; colliders when `collides`
  bool collides = true;
};

// Windows: the panes lit at night, drawn over the buildings' dark window bands.
enum class SceneryGroup { Structures, Trees, Markings, Rails, Lamps, Windows, kCount };

// Trees and rails are many small parts spread thin: their tiles are larger, fewer draws.
float TileSize(SceneryGroup group);  // metres

struct SceneryTile {
  int column = 0, row = 0;  // tile index: floor(x / TileSize(group)), floor(z / TileSize(group))
  SceneryGroup group = SceneryGroup::Structures;
  std::shared_ptr<const Mesh> mesh;  // world coordinates, per-vertex colours
};

struct SceneryLamp {
  Vec3 light;         // metres, where the light sits
  std::string place;  // the map_light it belongs to; empty for a street lamp
};

// A train standing at the start of its line: cars in order, each a mesh about its own centre.
struct SceneryTrain {
  std::string name;                               // the railway's train field
  std::string railway;                            // the railway's name
  std::vector<std::shared_ptr<const Mesh>> cars;  // locomotive first
  std::vector<float> carLength;                   // metres, per car
  float gap = 1.0f;                               // metres between cars
};

struct Scenery {
  std::vector<SceneryItem> items;
  std::vector<SceneryTile> tiles;
  std::vector<SceneryLamp> lamps;
  std::vector<SceneryTrain> trains;
  size_t triangleCount() const;
};

// Builds everything for the map; the same map and seed give the same scenery.
Scenery BuildScenery(const RegionMap& map, uint32_t seed = kScenerySeed);

// Dashed centre and lane lines and solid edge lines on the drivable roads, kMarkingLift above
// the road surface and cut short at junctions. Draw-only.
Mesh BuildRoadMarkings(const RegionMap& map);

// Per-vertex colours for the ground grid built by BuildGround: shades of grass, worn earth
// beside the roads, sand along the water, rock high up. Heights are left alone.
void PaintGround(Mesh& ground, const RegionMap& map);

// The ferry: hull, deck with rails, wheelhouse; about its centre, 14 m across, 40 m along +z,
// deck top at y = 0.6.
std::shared_ptr<const Mesh> BuildFerryBoat();

// Where a point sits on a polyline at arc length `s` (clamped), and the heading there.
struct PolylinePoint {
  Vec3 position;
  float yaw = 0.0f;  // degrees about +y, 0 facing +z
};
PolylinePoint PointAlong(const std::vector<Vec3>& points, float s);

}  // namespace estrada
