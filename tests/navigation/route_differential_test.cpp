// The indexed search against the reference lists over many seeded random graphs and query
// sequences: same nearest nodes, same routes, same kept routes and the same per-node costs left
// behind after every search.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "navigation/road_grid.h"
#include "navigation/route_search.h"

namespace estrada {
namespace {

// Coordinates drawn so that ties, duplicates, truncated fractions, int32 overflow of the costs and
// float overflow of the squared distances all show up.
enum class Coords { SmallLattice, HalfLattice, Wide, Huge, Mixed, Map, kCount };

float Coord(std::mt19937& rng, Coords mode) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  switch (mode) {
    case Coords::SmallLattice:
      return static_cast<float>(pick(4));
    case Coords::HalfLattice:
      return pick(9) * 0.5f - 2.0f;
    case Coords::Wide:
      return std::uniform_real_distribution<float>(-40000, 40000)(rng);
    case Coords::Huge: {
      const float v[] = {0, 1, -1, 1e19f, -1e19f, 3e38f, -3e38f, 46341};
      return v[pick(8)];
    }
    case Coords::Map:
      return std::uniform_real_distribution<float>(-100, 2100)(rng);
    default:
      return Coord(rng, static_cast<Coords>(pick(4)));
  }
}

int Weight(std::mt19937& rng) {
  const int v[] = {0, 0, 0, 0, 1, 1000, 1000, -1000, INT_MAX, INT_MIN, 123456789};
  return v[std::uniform_int_distribution<int>(0, 10)(rng)];
}

std::vector<Point> RandomGraph(std::mt19937& rng, Coords mode) {
  const int n = std::uniform_int_distribution<int>(0, 40)(rng);
  std::vector<Point> g(n);
  const bool flat = rng() % 2;  // many road graphs are flat: more equal distances
  for (Point& p : g) {
    p.position = {Coord(rng, mode), flat ? 0.0f : Coord(rng, mode), Coord(rng, mode)};
    p.weight = rng() % 3 ? 0 : Weight(rng);
    const int degree = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int k = 0; k < degree; ++k) {
      p.neighbours.push_back(std::uniform_int_distribution<int>(0, n - 1)(rng));
    }
  }
  // Sometimes copy a node's position onto another.
  if (n > 1 && rng() % 2) g[rng() % n].position = g[rng() % n].position;
  return g;
}

Vec3 QueryPosition(std::mt19937& rng, const std::vector<Point>& g, Coords mode) {
  switch (rng() % 5) {
    case 0:
      if (!g.empty()) return g[rng() % g.size()].position;
      [[fallthrough]];
    case 1:
      return {Coord(rng, Coords::HalfLattice), 0, Coord(rng, Coords::HalfLattice)};
    case 2: {
      const float inf = std::numeric_limits<float>::infinity();
      const float odd[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN(), FLT_MAX, 1e30f};
      return {odd[rng() % 5], 0, 0};
    }
    default:
      return {Coord(rng, mode), Coord(rng, mode), Coord(rng, mode)};
  }
}

int AnyIndex(std::mt19937& rng, int n) {
  return std::uniform_int_distribution<int>(-2, n)(rng);  // kNoPoint and out of range included
}

// Runs one query sequence on both searchers and compares everything they expose.
void ExpectSameBehaviour(const std::vector<Point>& g, std::mt19937& rng, Coords mode, int queries) {
  ReferenceRouteSearch ref(g);
  IndexedRouteSearch idx(g);
  const int n = static_cast<int>(g.size());
  for (int q = 0; q < queries; ++q) {
    SCOPED_TRACE("query " + std::to_string(q));
    int inicio, destino;
    if (rng() % 4 == 0) {
      inicio = AnyIndex(rng, n);
      destino = AnyIndex(rng, n);
    } else {
      const Vec3 a = QueryPosition(rng, g, mode);
      const Vec3 b = QueryPosition(rng, g, mode);
      inicio = ref.FindNearestPoint(a);
      destino = ref.FindNearestPoint(b);
      ASSERT_EQ(idx.FindNearestPoint(a), inicio);
      ASSERT_EQ(idx.FindNearestPoint(b), destino);
    }
    ASSERT_EQ(idx.FindRoute(inicio, destino), ref.FindRoute(inicio, destino));
    ASSERT_EQ(idx.rota(), ref.rota());
    ASSERT_EQ(idx.expansoes(), ref.expansoes());
    for (int i = 0; i < n; ++i) ASSERT_EQ(idx.Estado(i), ref.Estado(i)) << "node " << i;
    // The GPS drops the node it has just passed; the kept route must stay in step too.
    if (!ref.rota().empty() && rng() % 4 == 0) {
      ref.rota().erase(ref.rota().begin());
      idx.rota().erase(idx.rota().begin());
    }
  }
}

TEST(RouteDifferential, RandomGraphsGiveTheSameRoutesAndCosts) {
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const Coords mode = static_cast<Coords>(seed % static_cast<unsigned>(Coords::kCount));
    const std::vector<Point> g = RandomGraph(rng, mode);
    ExpectSameBehaviour(g, rng, mode, 25);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(RouteDifferential, RoadGridsGiveTheSameRoutesAndCosts) {
  // Deep enough for the nearest-node tree to prune, with dead ends and one-way streets.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    testing::RoadGridShape shape;
    shape.rows = 30;
    shape.cols = 40;
    shape.removed = 0.1 * seed;
    shape.oneWay = 0.15;
    const std::vector<Point> g = testing::RoadGrid(shape, seed);
    std::mt19937 rng(seed);
    ExpectSameBehaviour(g, rng, Coords::Map, 60);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace estrada
