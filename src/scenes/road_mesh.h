#pragma once
// The drivable surface and the ground of the region, built from the map: a strip along each
// road with its width, a patch at each junction, a terrain grid and the water surfaces. The
// physics and the renderer use the same triangles. Every triangle (a, b, c) is wound so that
// Cross(b - a, c - a) points up (+y).
#include <cstdint>
#include <vector>

#include "platform/engine/mesh.h"
#include "scenes/region_map.h"

namespace estrada {

// Adds `other`'s triangles to `into` (positions, and normals and uvs where both have them).
void Append(Mesh& into, const Mesh& other);

// The polyline with points added so that no segment is longer than `step` metres (the ends and
// every original point kept). Empty in, empty out.
std::vector<Vec3> Densify(const std::vector<Vec3>& points, float step);

struct Bounds {
  Vec3 min{INFINITY, INFINITY, INFINITY};
  Vec3 max{-INFINITY, -INFINITY, -INFINITY};
  void Add(Vec3 p);
};

// Where one road's triangles sit in RegionMesh::roads (for picking its material).
struct MeshRange {
  int road = -1;  // index into RegionMap::roads; -1 for the junction patches
  size_t firstIndex = 0, indexCount = 0;
};

struct RegionMesh {
  Mesh roads;  // every drivable road strip, then the junction patches
  std::vector<MeshRange> ranges;
  Mesh ground;
  Mesh water;
  Bounds bounds;  // of all three meshes
};

constexpr float kStripStep = 20.0f;  // metres: longer road segments are split

// One road's strip; empty for a ferry lane.
Mesh BuildRoadStrip(const Road& road);
// A disc at each junction as wide as the widest road meeting there.
Mesh BuildJunctionPatches(const RegionMap& map);
Mesh BuildGround(const Terrain& terrain);
Mesh BuildWater(const RegionMap& map);
RegionMesh BuildRegionMesh(const RegionMap& map);

}  // namespace estrada
