#pragma once
// The region as scene objects: roads, ground and water with their colliders, the sun, and every
// place of the map that has a trigger volume, named after the place.
#include <memory>
#include <vector>

#include "navigation/route_search.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "scenes/region_map.h"

namespace estrada {

// The map, loaded once per process from the data folder. Null (and logged) when it is missing
// or rejected; the driving scenes then have no world.
const RegionMap* TheRegionMap();
// The shipped road graph (data/map/road_graph.json), read once per process; empty (and logged)
// when it cannot be read.
const std::vector<Point>& TheRoadGraph();

// The ferry's boat model (hull, deck, wheelhouse), 14 m x 40 m along +z, deck top at +0.6 m.
std::shared_ptr<const Mesh> FerryBoatMesh();

// Builds the world under a root object "Mundo" and returns it: roads, ground, water, the
// scenery in tiles (buildings, trees, markings, rails, lamps) with static box colliders, and
// the trains on their rails.
GameObject* BuildWorld(Engine& engine, const RegionMap& map);

inline Quat YawRotation(float yawDegrees) { return Quat::Euler(0, yawDegrees, 0); }

}  // namespace estrada
