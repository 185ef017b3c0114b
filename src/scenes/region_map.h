#pragma once
// The region map of the driving scenes: roads, junctions, places, facilities, railways, water
// and terrain, read from the JSON files in data/map/, plus the directed road graph built from
// the roads for the GPS. Distances and positions in metres, yaw in degrees about +y (0 faces +z,
// 90 faces +x), like the scene data.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace estrada {

struct MapPose {
  Vec3 position;     // metres
  float yaw = 0.0f;  // degrees
};

struct Junction {
  std::string name;
  Vec3 position;  // metres
};

struct Road {
  std::string name;
  std::string kind;  // "street", "highway", "dirt", "service" or "ferry" (a crossing by boat)
  std::vector<Vec3> points;   // metres, junction points resolved to the junction's position
  std::vector<int> junction;  // per point: index into RegionMap::junctions, or -1
  float width = 0.0f;         // metres, kerb to kerb
  int lanes = 0;
  bool oneWay = false;  // driven only in the order of `points`
  int weight = 0;       // extra GPS cost of the road's nodes

  // A ferry lane crosses water: it is in the graph but has no drivable surface.
  bool drivable() const { return kind != "ferry"; }
};

// A place or facility. The trigger box stands on `position`, turned by `yaw`; its size is
// (across, height, along) in metres, zero when the place has no trigger. Kind-specific data
// sits in the named maps and in `parts` (toll lanes, ferry pay points, rest offers ...).
struct Place {
  std::string name;
  std::string kind;
  Vec3 position;     // metres
  float yaw = 0.0f;  // degrees
  Vec3 trigger;      // metres
  std::map<std::string, MapPose> poses;
  std::map<std::string, float> values;
  std::map<std::string, std::string> refs;   // names of other places, roads or water areas
  std::map<std::string, std::string> texts;  // other text fields ("field", "ferry_side", ...)
  std::vector<Place> parts;

  const MapPose* pose(std::string_view key) const;
  std::optional<float> value(std::string_view key) const;
  std::string_view ref(std::string_view key) const;  // empty when absent
  std::string_view text(std::string_view key) const;
};

struct LevelCrossing {
  std::string road;
  Vec3 position;  // metres
};

struct Railway {
  std::string name;
  std::string train;         // the component that runs the train on this line
  std::vector<Vec3> points;  // metres
  std::vector<LevelCrossing> crossings;
};

struct WaterArea {
  std::string name;
  float level = 0.0f;         // metres, the water surface
  std::vector<Vec2> outline;  // (x, z) metres, convex
  bool Contains(float x, float z) const;
};

// A height grid: heights[row * columns + column] at (originX + column * cell, originZ + row *
// cell).
struct Terrain {
  float originX = 0.0f, originZ = 0.0f;  // metres
  float cell = 0.0f;                     // metres
  int columns = 0, rows = 0;
  std::vector<float> heights;              // metres
  float HeightAt(float x, float z) const;  // bilinear, clamped to the grid
};

struct RegionMap {
  std::vector<Junction> junctions;
  std::vector<Road> roads;
  std::vector<Place> places;  // places.json then facilities.json
  std::vector<Railway> railways;
  std::vector<WaterArea> water;
  Terrain terrain;

  // Finds top-level places and their parts alike.
  const Place* FindPlace(std::string_view name) const;
  std::vector<const Place*> PlacesOfKind(std::string_view kind) const;
  const Road* FindRoad(std::string_view name) const;
  const WaterArea* FindWater(std::string_view name) const;
};

struct RegionMapResult {
  std::optional<RegionMap> map;
  std::string error;  // why the map was rejected: file, entry and problem
  bool ok() const { return map.has_value(); }
};

// The texts of the four map files.
struct RegionMapSources {
  std::string roads, places, facilities, terrain;
};

// Reads roads.json, places.json, facilities.json and terrain.json from `dir`. A missing file, bad
// JSON, an unknown reference, a non-finite number or a duplicate name rejects the whole map;
// the error is logged and returned.
RegionMapResult LoadRegionMap(const std::filesystem::path& dir);
RegionMapResult ParseRegionMap(const RegionMapSources& sources);

float RoadLength(const Road& road);           // metres, along the polyline
float TotalRoadLength(const RegionMap& map);  // metres, drivable roads only

// One node of the GPS road graph, in the stored record form.
struct GraphPoint {
  Vec3 position;  // metres
  int weight = 0;
  std::vector<int> neighbours;  // directed edges
};

struct RoadGraph {
  std::vector<GraphPoint> points;
  std::vector<std::vector<int>> roadNodes;  // per road: its nodes in the road's point order
  std::vector<bool> onDrivableRoad;         // per node: lies on a road with a surface
};

constexpr float kGraphSpacing = 30.0f;  // metres between nodes along a road, roughly

// Nodes every ~kGraphSpacing metres along each road and one per junction; edges both ways on
// two-way roads, in the point order on one-way roads.
RoadGraph BuildRoadGraphDetailed(const RegionMap& map, float spacing = kGraphSpacing);
std::vector<GraphPoint> BuildRoadGraph(const RegionMap& map);

// The graph file: an array of {"position": [x, y, z], "weight": w, "neighbours": [i, ...]}.
std::string RoadGraphToJson(const std::vector<GraphPoint>& points);
std::optional<std::vector<GraphPoint>> ParseRoadGraph(std::string_view json, std::string* error);

}  // namespace estrada
