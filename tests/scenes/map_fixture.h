#pragma once
// The shipped region map, loaded once for all the tests that read it, and a small valid map
// that the malformed-input and graph tests change piece by piece.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "scenes/region_map.h"

namespace estrada::testing {

std::filesystem::path ShippedMapDir();
const RegionMap& ShippedMap();  // fails the test (and aborts it) if the map does not load
const RoadGraph& ShippedGraph();

struct MapJson {
  nlohmann::json roads, places, facilities, terrain;
  RegionMapSources Sources() const;
};
MapJson SmallMap();

// Index of the graph node nearest to p (plain distance, ties to the lower index).
int NearestNode(const std::vector<GraphPoint>& points, Vec3 p);

}  // namespace estrada::testing
