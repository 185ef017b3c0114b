/*
 * Checks the triangle meshes built from the region map: that their faces point up and have area,
 * that a straight road gets the right strip, and that the road graph's nodes lie on the road
 * surface. The region mesh is built once and shared by the tests. For the last check SurfaceIndex
 * files the road triangles in a grid, so that the height under a node is found without trying each
 * triangle.
 */
#include "scenes/road_mesh.h"

#include <cstdio>
#include <unordered_map>

#include <gtest/gtest.h>

#include "map_fixture.h"

namespace estrada {
namespace {

using testing::ShippedGraph;
using testing::ShippedMap;

// Built on the first call and kept for the tests that follow.
const RegionMesh& ShippedMesh() {
  static const RegionMesh mesh = BuildRegionMesh(ShippedMap());
  return mesh;
}

// Indices are checked before they are used to read positions. An ASSERT in here ends this
// function, not the test that called it.
void ExpectUpFacingTriangles(const Mesh& m, const char* what) {
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  size_t bad = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.positions.size()) << what;
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    // Points up when the corners run as (0, 0, 0), (0, 0, 1), (1, 0, 0), which gives (0, 1, 0).
    Vec3 n = Cross(b - a, c - a);
    // Twice the area, and its upward part: a sliver or a folded triangle fails.
    if (n.magnitude() < 2e-3f || n.y <= 0.0f) ++bad;
  }
  EXPECT_EQ(bad, 0u) << what << ": degenerate or downward triangles";
}

TEST(RoadMesh, TrianglesAreNeverDegenerateAndAllFaceUp) {
  const RegionMesh& m = ShippedMesh();
  ExpectUpFacingTriangles(m.roads, "roads");
  ExpectUpFacingTriangles(m.ground, "ground");
  ExpectUpFacingTriangles(m.water, "water");
  std::printf(
      "mesh: %zu road, %zu ground, %zu water triangles; bounds (%.1f, %.1f, %.1f) .. "
      "(%.1f, %.1f, %.1f)\n",
      m.roads.triangleCount(), m.ground.triangleCount(), m.water.triangleCount(), m.bounds.min.x,
      m.bounds.min.y, m.bounds.min.z, m.bounds.max.x, m.bounds.max.y, m.bounds.max.z);
  EXPECT_GE(m.bounds.max.x - m.bounds.min.x, 2000.0f);
  EXPECT_GE(m.bounds.max.z - m.bounds.min.z, 2000.0f);
}

TEST(RoadMesh, StraightStripIsAsWideAsItsRoad) {
  Road r;
  r.name = "reta";
  r.kind = "street";
  r.width = 9.0f;
  r.lanes = 2;
  r.points = {{0, 1, 0}, {0, 1, 50}};
  r.junction = {-1, -1};
  Mesh m = BuildRoadStrip(r);
  ASSERT_EQ(m.positions.size(), 8u);  // 50 m in three pieces of at most 20 m
  // Three pieces have four cross-sections of two corners, hence 8 points, and two triangles per
  // piece make 6.
  EXPECT_EQ(m.triangleCount(), 6u);
  for (size_t i = 0; i < m.positions.size(); ++i) EXPECT_FLOAT_EQ(std::abs(m.positions[i].x), 4.5f);
  // The road heads towards +z, which puts its left side at -x.
  EXPECT_FLOAT_EQ(m.positions[0].x, -4.5f) << "left edge first";
  r.kind = "ferry";
  EXPECT_TRUE(BuildRoadStrip(r).positions.empty()) << "a ferry lane has no surface";
}

// Height of the road surface over (x, z), or nothing where there is no road.
class SurfaceIndex {
 public:
  // Files each triangle under each 50 m cell that its bounding box touches, so a lookup needs to
  // read one cell. The mesh is held by reference and must outlive the index.
  explicit SurfaceIndex(const Mesh& m) : m_(m) {
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      Bounds b;
      for (int k = 0; k < 3; ++k) b.Add(m.positions[m.indices[t + k]]);
      for (int i = Cell(b.min.x); i <= Cell(b.max.x); ++i)
        for (int j = Cell(b.min.z); j <= Cell(b.max.z); ++j) cells_[Key(i, j)].push_back(t);
    }
  }
  std::optional<float> HeightAt(float x, float z) const {
    auto it = cells_.find(Key(Cell(x), Cell(z)));
    if (it == cells_.end()) return std::nullopt;
    for (size_t t : it->second) {
      Vec3 a = m_.positions[m_.indices[t]], b = m_.positions[m_.indices[t + 1]],
           c = m_.positions[m_.indices[t + 2]];
      // d is twice the triangle's signed area in plan, and u, v and w are the weights of a, b and
      // c, which add up to 1. At corner a, u is 1 and the height is a.y.
      float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
      float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
      float w = 1 - u - v;
      const float eps = 1e-4f;
      // The small tolerance keeps a point on an edge shared by two triangles from falling between
      // them through rounding.
      if (u >= -eps && v >= -eps && w >= -eps) return u * a.y + v * b.y + w * c.y;
    }
    return std::nullopt;
  }

 private:
  // floor and not a bare cast, which would put -10 and 10 both in cell 0; here -10 goes to cell
  // -1.
  static int Cell(float v) { return static_cast<int>(std::floor(v / 50.0f)); }
  // Packs i into the upper 32 bits and j into the lower. The mask stops a negative j from
  // spreading its sign bits over i.
  static long long Key(int i, int j) {
    return (static_cast<long long>(i) << 32) ^ (j & 0xffffffff);
  }
  const Mesh& m_;
  std::unordered_map<long long, std::vector<size_t>> cells_;
};

// Where the GPS sends the vehicle there is road under it; across the water, the ferry.
TEST(RoadMesh, EveryGraphNodeLiesOnTheRoadSurface) {
  const RegionMap& map = ShippedMap();
  const RoadGraph& g = ShippedGraph();
  SurfaceIndex surface(ShippedMesh().roads);
  size_t onFerry = 0;
  for (size_t i = 0; i < g.points.size(); ++i) {
    Vec3 p = g.points[i].position;
    // onDrivableRoad runs parallel to points. Ferry nodes have no surface to look up, so they must
    // be over water and skip the rest.
    if (!g.onDrivableRoad[i]) {
      bool inWater = false;
      for (const WaterArea& w : map.water) inWater |= w.Contains(p.x, p.z);
      EXPECT_TRUE(inWater) << "node " << i << " is on a ferry lane but not over water";
      ++onFerry;
      continue;
    }
    std::optional<float> h = surface.HeightAt(p.x, p.z);
    ASSERT_TRUE(h) << "no road under node " << i << " at " << p.x << ", " << p.z;
    EXPECT_NEAR(*h, p.y, 0.02f) << "node " << i;
    EXPECT_LT(map.terrain.HeightAt(p.x, p.z), p.y) << "the ground covers node " << i;
  }
  EXPECT_GT(onFerry, 0u);
}

}  // namespace
}  // namespace estrada
