// Hand-made graphs for the search rules, run against both searchers.
#include "navigation/route_search.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

namespace estrada {
namespace {

TEST(CalcularDistancia, SquaresInFloatsAndTruncatesToInt32) {
  struct Case {
    Vec3 a, b;
    int32_t expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {3, 4, 0}, 25},
      {{1, 2, 3}, {1, 2, 3}, 0},
      {{0, 0, 0}, {0.5f, 0, 0}, 0},            // 0.25 truncates to 0
      {{0, 0, 0}, {1.9f, 0, 0}, 3},            // 3.61 truncates toward zero
      {{-2, 0, 0}, {0, 0, 1}, 5},              // symmetric in sign
      {{0, 0, 0}, {46340, 0, 0}, 2147395584},  // the float square (exactly 2147395600)
      {{0, 0, 0}, {46341, 0, 0}, INT32_MIN},   // 2^31 and above do not fit
      {{0, 0, 0}, {1e20f, 0, 0}, INT32_MIN},   // +infinity
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcularDistancia(c.a, c.b), c.expected) << c.b.x;
    EXPECT_EQ(CalcularDistancia(c.b, c.a), c.expected) << c.b.x;
  }
}

TEST(Ponto, FCostWrapsAroundIn32Bits) {
  Ponto p;
  p.gCost = kCustoMaximo;
  p.hCost = 1;
  EXPECT_EQ(p.fCost(), INT32_MIN);
  p.gCost = 2000000000;
  p.hCost = 2000000000;
  p.peso = 1000;
  EXPECT_EQ(p.fCost(), static_cast<int32_t>(4000001000LL - 4294967296LL));
}

Point P(float x, float z, std::vector<int> neighbours = {}, int weight = 0) {
  return Point{0, std::move(neighbours), Vec3{x, 0, z}, weight};
}

class BothSearches : public ::testing::TestWithParam<SearchPolicy> {};

INSTANTIATE_TEST_SUITE_P(Policies, BothSearches,
                         ::testing::Values(SearchPolicy::Indexed, SearchPolicy::Reference),
                         [](const auto& info) {
                           return info.param == SearchPolicy::Indexed ? "Indexed" : "Reference";
                         });

TEST_P(BothSearches, NearestPointTiesGoToLowestIndexAndFarPositionsFindNothing) {
  // 1 and 3 share a position; 0 and 2 are equally far from (5, 0, 0).
  const std::vector<Point> g = {P(0, 0), P(4, 4), P(10, 0), P(4, 4), P(-3, 1)};
  RouteSearch s(g, GetParam());
  EXPECT_EQ(s.FindNearestPoint({5, 0, -3}), 0);
  EXPECT_EQ(s.FindNearestPoint({4, 0, 4}), 1);
  EXPECT_EQ(s.FindNearestPoint({-100, 0, 1}), 4);
  // Every squared distance overflows the float range: no node is closer than the largest float.
  EXPECT_EQ(s.FindNearestPoint({1e30f, 0, 0}), kNoPoint);
  EXPECT_EQ(s.FindNearestPoint({0, FLT_MAX, 0}), kNoPoint);

  RouteSearch empty({}, GetParam());
  EXPECT_EQ(empty.FindNearestPoint({0, 0, 0}), kNoPoint);
  EXPECT_FALSE(empty.FindRoute(kNoPoint, kNoPoint));
  EXPECT_TRUE(empty.rota().empty());
}

struct Step {
  int inicio, destino;
  bool found;
  std::vector<int> rota;  // after the step
};

struct RouteCase {
  std::string name;
  std::vector<Point> graph;
  std::vector<Step> steps;  // run in order on one searcher
};

// The diamond 0 -> {1, 2} -> 3, every edge of cost 2 and both middle nodes equally promising.
std::vector<Point> Diamond(std::vector<int> first, int peso1 = 0, int peso2 = 0) {
  return {P(0, 0, std::move(first)), P(1, 1, {3}, peso1), P(1, -1, {3}, peso2), P(2, 0)};
}

const RouteCase kRouteCases[] = {
    {"EqualFCostExpandsEarliestEntryFirst", Diamond({1, 2}), {{0, 3, true, {0, 1, 3}}}},
    {"EntryOrderFollowsNeighbourOrder", Diamond({2, 1}), {{0, 3, true, {0, 2, 3}}}},
    {"HeavyNodeIsExpandedLater", Diamond({1, 2}, 1000), {{0, 3, true, {0, 2, 3}}}},
    // peso INT_MAX wraps fCost negative, which puts the node first.
    {"WrappedFCostIsExpandedFirst", Diamond({1, 2}, 0, INT_MAX), {{0, 3, true, {0, 2, 3}}}},
    {"StartEqualsDestination", Diamond({1, 2}), {{0, 3, true, {0, 1, 3}}, {2, 2, true, {2}}}},
    {"UnreachableKeepsPreviousRoute",
     Diamond({1, 2}),
     {{3, 0, false, {}},
      {0, 3, true, {0, 1, 3}},
      {3, 0, false, {0, 1, 3}},
      {kNoPoint, 3, false, {0, 1, 3}},
      {0, kNoPoint, false, {0, 1, 3}},
      {1, 99, false, {0, 1, 3}}}},
    {"SelfLoopsAndRepeatedNeighbours",
     {P(0, 0, {0, 1, 1, 0}), P(3, 0, {1, 2}), P(6, 0, {2})},
     {{0, 2, true, {0, 1, 2}}, {2, 0, false, {0, 1, 2}}}},
    // The direct edge 0 -> 1 closes node 1 before the cheaper 0 -> 2 -> 1 is seen; node 1 is not
    // reopened, so the route keeps the direct edge.
    {"ClosedNodeIsNeverReopened",
     {P(0, 0, {1, 2}), P(10, 0, {3}), P(5, 1, {1}), P(10, 10, {4}), P(20, 0)},
     {{0, 4, true, {0, 1, 3, 4}}}},
    {"OneNodeGraph", {P(7, 7, {0})}, {{0, 0, true, {0}}, {kNoPoint, 0, false, {0}}}},
};

TEST_P(BothSearches, RouteCases) {
  for (const RouteCase& c : kRouteCases) {
    SCOPED_TRACE(c.name);
    RouteSearch s(c.graph, GetParam());
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const Step& st = c.steps[k];
      SCOPED_TRACE("step " + std::to_string(k));
      EXPECT_EQ(s.FindRoute(st.inicio, st.destino), st.found);
      EXPECT_EQ(s.rota(), st.rota);
    }
  }
}

TEST_P(BothSearches, WeightDelaysExpansionButNeverAddsToPathCost) {
  // The heavy node is the only way through; the destination's cost is the plain sum of steps.
  RouteSearch s({P(0, 0, {1}), P(1, 1, {2}, 1000), P(2, 0)}, GetParam());
  ASSERT_TRUE(s.FindRoute(0, 2));
  EXPECT_EQ(s.rota(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(s.Estado(2).gCost, 4);
  EXPECT_EQ(s.Estado(1).gCost, 2);
}

TEST_P(BothSearches, ClosedNodeKeepsTheCostOfItsFirstPath) {
  RouteSearch s(kRouteCases[7].graph, GetParam());
  ASSERT_TRUE(s.FindRoute(0, 4));
  EXPECT_EQ(s.Estado(1), (EstadoPonto{0, 100, 100}));
  EXPECT_EQ(s.Estado(2).gCost, 26);
}

TEST_P(BothSearches, SearchResetsCostsAndPredecessorsButNotEstimates) {
  RouteSearch s(Diamond({1, 2}), GetParam());
  ASSERT_TRUE(s.FindRoute(0, 3));
  EXPECT_EQ(s.Estado(3), (EstadoPonto{1, 4, 0}));
  // From node 2 only node 3 is reached; 0 and 1 go back to "unreached" but keep their estimate.
  ASSERT_TRUE(s.FindRoute(2, 3));
  EXPECT_EQ(s.Estado(1), (EstadoPonto{kNoPoint, kCustoMaximo, 2}));
  EXPECT_EQ(s.Estado(0), (EstadoPonto{kNoPoint, kCustoMaximo, 4}));
  EXPECT_EQ(s.Estado(3), (EstadoPonto{2, 2, 0}));
}

TEST_P(BothSearches, PassedNodesDroppedByTheCallerStayDroppedWhenUnreachable) {
  RouteSearch s(Diamond({1, 2}), GetParam());
  ASSERT_TRUE(s.FindRoute(0, 3));
  s.rota().erase(s.rota().begin());
  EXPECT_FALSE(s.FindRoute(3, 0));
  EXPECT_EQ(s.rota(), (std::vector<int>{1, 3}));
}

TEST(BuildPontos, DropsNeighboursOutsideTheGraph) {
  const std::vector<Ponto> p = BuildPontos({P(0, 0, {1, 5, -1, 0}), P(1, 0)});
  EXPECT_EQ(p[0].Destinos, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace estrada
