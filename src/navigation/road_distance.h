#pragma once
// How far a drive is by road: along the road graph the GPS routes on, not as the crow flies.
#include <optional>
#include <string>

#include "navigation/route_search.h"

namespace estrada {

// From `from` to its nearest node, node to node along the route the GPS would take, and from the
// last node to `to`, in metres. Empty when the graph has no route between the two nearest nodes.
std::optional<float> RoadDistance(RouteSearch& search, Vec3 from, Vec3 to);

// A distance as the job boards show it: kilometres with one decimal after a comma ("12,4 km").
std::string DistanceText(float metres);

}  // namespace estrada
