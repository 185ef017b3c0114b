// Rebuilds the GPS road graph of the region map and prints what the map holds.
// Usage: estrada-mapgraph [MAP_DIR]   (default data/map; writes MAP_DIR/road_graph.json)
#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/engine/log.h"
#include "scenes/region_map.h"
#include "scenes/road_mesh.h"

// Loads the map first, because the graph, the mesh and the totals are all derived from it. The
// graph is written before the mesh is built, so a failed load or write returns 1 with no summary.
// Diagnostics go to stderr, leaving stdout to the figures.
int main(int argc, char** argv) {
  using namespace estrada;
  std::filesystem::path dir = argc > 1 ? argv[1] : "data/map";
  RegionMapResult loaded = LoadRegionMap(dir);
  if (!loaded.ok()) {
    std::cerr << loaded.error << "\n";
    return 1;
  }
  for (const auto& line : Logger::Instance().TakeNew()) std::cerr << line.text << "\n";
  const RegionMap& map = *loaded.map;
  RoadGraph graph = BuildRoadGraphDetailed(map);
  size_t edges = 0;
  // Counts per direction: two nodes that list each other add 2.
  for (const auto& p : graph.points) edges += p.neighbours.size();
  std::ofstream out(dir / "road_graph.json", std::ios::binary | std::ios::trunc);
  out << RoadGraphToJson(graph.points);
  // A failed open is caught here too, since writing to an unopened stream leaves it in a failed
  // state.
  if (!out) {
    std::cerr << "cannot write " << (dir / "road_graph.json").string() << "\n";
    return 1;
  }
  RegionMesh mesh = BuildRegionMesh(map);
  std::printf("%zu roads, %zu junctions, %.0f m of road\n", map.roads.size(), map.junctions.size(),
              TotalRoadLength(map));
  std::printf("graph: %zu nodes, %zu directed edges\n", graph.points.size(), edges);
  std::printf("mesh: %zu road triangles, %zu ground triangles\n", mesh.roads.triangleCount(),
              mesh.ground.triangleCount());
  std::printf("bounds: (%.1f, %.1f, %.1f) .. (%.1f, %.1f, %.1f)\n", mesh.bounds.min.x,
              mesh.bounds.min.y, mesh.bounds.min.z, mesh.bounds.max.x, mesh.bounds.max.y,
              mesh.bounds.max.z);
  return 0;
}
