/*
 * Supplies map data to tests from two sources: the full map on disk, loaded once and shared by
 * reference, and a small hand-written map held as JSON. The small one is returned by value, so a
 * test can change a field and then turn it into source text with Sources().
 */
#include "map_fixture.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace estrada::testing {

std::filesystem::path ShippedMapDir() {
  // When the variable is unset the path is relative to the working directory: ./data/map.
  const char* src = std::getenv("ESTRADA_SOURCE_DIR");
  return std::filesystem::path(src ? src : ".") / "data" / "map";
}

const RegionMap& ShippedMap() {
  static const RegionMapResult loaded = LoadRegionMap(ShippedMapDir());
  if (!loaded.ok()) {
    ADD_FAILURE() << loaded.error;
    // There is no map to return a reference to, so the run stops once the load error has been
    // reported.
    std::abort();
  }
  return *loaded.map;
}

const RoadGraph& ShippedGraph() {
  // Built on the first call and kept, so later tests do not pay for it again.
  static const RoadGraph graph = BuildRoadGraphDetailed(ShippedMap());
  return graph;
}

RegionMapSources MapJson::Sources() const {
  return {roads.dump(), places.dump(), facilities.dump(), terrain.dump()};
}

MapJson SmallMap() {
  using nlohmann::json;
  MapJson m;
  // A crossroads of three 100 m / 90 m roads at J1; B is one-way, away from the junction.
  m.roads = json::parse(R"({
    "junctions": [{"name": "J1", "position": [0, 1, 0]}],
    "roads": [
      {"name": "A", "kind": "street", "width": 8, "lanes": 2, "one_way": false,
       "points": [[-100, 1, 0], "J1"]},
      {"name": "B", "kind": "street", "width": 8, "lanes": 1, "one_way": true,
       "points": ["J1", [100, 1, 0]]},
      {"name": "C", "kind": "highway", "width": 10, "lanes": 2, "one_way": false,
       "points": ["J1", [0, 1, 90]]}]})");
  m.places = json::parse(R"({"places": [
      {"name": "São Cristóvão", "kind": "city", "position": [0, 1, 0], "yaw": 0,
       "values": {"radius": 100}},
      {"name": "CAM", "kind": "map_camera", "position": [0, 300, 0], "yaw": 0},
      {"name": "SpawnCasa", "kind": "spawn", "position": [-90, 1, 0], "yaw": 90,
       "refs": {"map_camera": "CAM"}, "field": "Casa", "ferry_side": "ida",
       "group": "freight"}]})");
  // The camera and the level crossing share the point (50, 1, 0), halfway along road B.
  m.facilities = json::parse(R"({
    "facilities": [
      {"name": "Radar1", "kind": "speed_camera", "position": [50, 1, 0], "yaw": 90,
       "trigger": [4, 4, 6], "values": {"limit_kmh": 60}}],
    "railways": [
      {"name": "R", "train": "T", "points": [[50, 1, -50], [50, 1, 50]],
       "level_crossings": [{"road": "B", "position": [50, 1, 0]}]}],
    "water": [{"name": "W", "level": 0.3,
               "outline": [[-50, 200], [50, 200], [50, 300], [-50, 300]]}]})");
  // The 25 heights match 5 columns by 5 rows; at a cell of 100 from -200 the grid reaches 200 on
  // both axes.
  m.terrain = {{"origin", {-200, -200}},
               {"cell", 100},
               {"columns", 5},
               {"rows", 5},
               {"heights", std::vector<float>(25, 0.5f)}};
  return m;
}

// Scans all points by squared distance, which orders them as true distance would. Returns -1 for
// an empty list; on a tie the lower index wins, because the comparison is strict.
int NearestNode(const std::vector<GraphPoint>& points, Vec3 p) {
  int best = -1;
  float bestD = INFINITY;
  for (size_t i = 0; i < points.size(); ++i) {
    float d = (points[i].position - p).sqrMagnitude();
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace estrada::testing
