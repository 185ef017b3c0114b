#pragma once
// The road graph as JSON: an array of node records, a node's index being its place in the array.
//
//   [{"position": [x, y, z], "weight": 0, "neighbours": [1, 2]}, ...]
//
// "position" is three finite numbers (metres) that fit a 32-bit float, "weight" a 32-bit integer,
// "neighbours" the indices (directed edges, in order) of nodes in the same array; "origin" (a
// 32-bit integer) is optional and only carried along. Other keys are ignored.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/route_search.h"

namespace estrada {

struct GraphLoad {
  std::vector<Point> points;
  std::string error;  // empty when the graph was read
  bool ok() const { return error.empty(); }
};

// A malformed graph (bad JSON, a wrong type, a non-finite number, a neighbour outside the array)
// is rejected as a whole: no points, the reason in `error`, also logged as an error.
GraphLoad ParseGraphJson(std::string_view text);
GraphLoad LoadGraphFile(const std::filesystem::path& path);

// One record a line; ParseGraphJson reads it back to the same points (positions must be finite).
std::string GraphToJson(const std::vector<Point>& points);

}  // namespace estrada
