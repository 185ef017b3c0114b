#pragma once
// Whole-map checks of a road graph against the region map's places: every place a job or a bus
// line sends the player to must be reachable, by the GPS's own search, from every place the
// player can start from; one-way roads must not trap the player or lock part of the network
// away; every node must be of some use. Map authors run it through `estrada-route --check`.
#include <string>
#include <vector>

#include "navigation/route_search.h"
#include "scenes/region_map.h"

namespace estrada {

struct MapProblem {
  // "unreachable", "one-way", "unused", "far" (a place far from every node) or "stale" (the graph
  // file no longer matches the roads it was built from).
  std::string kind;
  std::string text;
};

struct MapCheckOptions {
  // A place farther than this from its nearest node is reported, metres.
  float maxPlaceDistance = 60.0f;
  // Compare the graph with the one the roads build (only meaningful for the shipped graph file).
  bool compareWithRoads = true;
};

struct MapCheckReport {
  std::vector<MapProblem> problems;
  int starts = 0;        // places the player can start from
  int destinations = 0;  // places the player is sent to
  int routes = 0;        // start-destination pairs searched
  bool ok() const { return problems.empty(); }
};

// Kinds of the places the player starts from and is sent to.
bool IsStartPlace(const Place& p);
bool IsDestinationPlace(const Place& p);

MapCheckReport CheckMap(const RegionMap& map, const std::vector<Point>& graph,
                        const MapCheckOptions& options = {});

// The region map's road graph as graph records, the shape the graph file stores.
std::vector<Point> RoadGraphPoints(const RegionMap& map);

}  // namespace estrada
