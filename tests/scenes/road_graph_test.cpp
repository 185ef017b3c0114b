/*
 * Tests the graph of nodes and directed edges that is built from the roads. A small map gives
 * counts that can be worked out by hand; the shipped map is then checked for reachability, edge
 * direction and edge length, and its stored graph file is compared with a fresh build. Nodes are
 * known by their index in one vector, and roadNodes lists those indices along each road, so the
 * numbering is part of what is compared.
 */
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <queue>
#include <sstream>

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "scenes/region_map.h"

namespace estrada {
namespace {

using testing::NearestNode;
using testing::ShippedGraph;
using testing::ShippedMap;

// Edges have a direction: the way back is a separate question, asked with the arguments swapped.
bool HasEdge(const std::vector<GraphPoint>& g, int from, int to) {
  const auto& n = g[from].neighbours;
  return std::find(n.begin(), n.end(), to) != n.end();
}

// Breadth-first flood along the edge directions; the start counts as reached.
std::vector<bool> ReachableFrom(const std::vector<GraphPoint>& g, int start) {
  std::vector<bool> seen(g.size(), false);
  std::queue<int> open;
  open.push(start);
  seen[start] = true;
  while (!open.empty()) {
    int n = open.front();
    open.pop();
    for (int m : g[n].neighbours)
      if (!seen[m]) {
        // Marked when queued, not when taken out, so a node with several ways in enters the queue
        // once and loops come to an end.
        seen[m] = true;
        open.push(m);
      }
  }
  return seen;
}

TEST(RoadGraph, SmallMapHasNodesEveryFewTensOfMetresAndOneNodePerJunction) {
  RegionMapResult r = ParseRegionMap(testing::SmallMap().Sources());
  ASSERT_TRUE(r.ok()) << r.error;
  RoadGraph g = BuildRoadGraphDetailed(*r.map);
  // 100 m, 100 m and 90 m at 30 m spacing: three steps each, the junction node shared.
  ASSERT_EQ(g.points.size(), 10u);
  // Four nodes per road make 12; the junction is counted three times in that, which brings it down
  // to 10.
  ASSERT_EQ(g.roadNodes.size(), 3u);
  int junction = g.roadNodes[0].back();
  EXPECT_EQ(g.roadNodes[1].front(), junction);
  EXPECT_EQ(g.roadNodes[2].front(), junction);
  EXPECT_EQ(g.points[junction].position, (Vec3{0, 1, 0}));
  // 100 m is cut into three equal steps of 33.33 m, so the second node of A lies at x = -66.67.
  EXPECT_NEAR(g.points[g.roadNodes[0][1]].position.x, -100.0f + 100.0f / 3, 1e-3f);
  size_t edges = 0;
  for (const auto& p : g.points) edges += p.neighbours.size();
  // A and C run both ways, two edges for each of their three steps; B is one-way and has three
  // edges.
  EXPECT_EQ(edges, 6u + 3u + 6u);
  // The junction leads back along A, on along B and up C; nothing comes back from B.
  EXPECT_EQ(g.points[junction].neighbours.size(), 3u);
  EXPECT_FALSE(HasEdge(g.points, g.roadNodes[1][1], junction));
}

// Every spawn point and depot reaches every delivery point and bus arrival point.
TEST(RoadGraph, EveryDestinationIsReachableFromEveryStart) {
  const RegionMap& map = ShippedMap();
  const auto& g = ShippedGraph().points;
  std::vector<const Place*> starts = map.PlacesOfKind("spawn");
  for (const Place* p : map.PlacesOfKind("freight_origin")) starts.push_back(p);
  std::vector<const Place*> goals = map.PlacesOfKind("freight_delivery");
  for (const Place* p : map.PlacesOfKind("bus_arrival")) goals.push_back(p);
  // 11 spawns and 9 origins, then 12 deliveries and 4 arrivals. Exact counts keep a renamed kind
  // from emptying the loops unnoticed.
  ASSERT_EQ(starts.size(), 20u);
  ASSERT_EQ(goals.size(), 16u);
  for (const Place* s : starts) {
    // One flood per start serves its 16 goals. Both ends are snapped to the nearest node, however
    // far away that is.
    std::vector<bool> seen = ReachableFrom(g, NearestNode(g, s->position));
    for (const Place* d : goals)
      EXPECT_TRUE(seen[NearestNode(g, d->position)]) << s->name << " cannot reach " << d->name;
  }
}

TEST(RoadGraph, TwoWayRoadsRunBothWaysAndOneWayRoadsOnlyForward) {
  const RegionMap& map = ShippedMap();
  const RoadGraph& g = ShippedGraph();
  int oneWay = 0;
  for (size_t r = 0; r < map.roads.size(); ++r) {
    const auto& seq = g.roadNodes[r];
    ASSERT_GE(seq.size(), 2u) << map.roads[r].name;
    oneWay += map.roads[r].oneWay;
    for (size_t i = 1; i < seq.size(); ++i) {
      EXPECT_TRUE(HasEdge(g.points, seq[i - 1], seq[i])) << map.roads[r].name;
      // Compares two truth values, so it fails both for a missing way back and for one that should
      // not exist. Another road joining the same two nodes against a one-way road would fail here
      // too.
      EXPECT_EQ(HasEdge(g.points, seq[i], seq[i - 1]), !map.roads[r].oneWay)
          << map.roads[r].name << " at node " << seq[i];
    }
  }
  EXPECT_GT(oneWay, 0) << "the map should have one-way roads (roundabout, bays, forecourts)";
}

TEST(RoadGraph, NodesAreCloseEnoughAlongTheRoads) {
  const auto& g = ShippedGraph().points;
  float longest = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    // A node can be reachable and still have no way out, which would strand a route that enters
    // it.
    EXPECT_FALSE(g[i].neighbours.empty()) << "node " << i << " is a trap";
    for (int n : g[i].neighbours)
      longest = std::max(longest, Distance(g[i].position, g[n].position));
  }
  std::printf("road graph: %zu nodes, longest edge %.1f m\n", g.size(), longest);
  // Steps are fitted evenly to a stretch, as 100 m into 33.3 m, so edges may pass the 30 m
  // spacing; this is how far.
  EXPECT_LE(longest, 45.0f);
}

// The shipped file is what the builder makes from the shipped roads (regenerate it with
// estrada-mapgraph after changing the map).
TEST(RoadGraph, ShippedGraphFileMatchesTheRoads) {
  std::ifstream in(testing::ShippedMapDir() / "road_graph.json", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto file = ParseRoadGraph(ss.str(), &error);
  ASSERT_TRUE(file) << error;
  const auto& built = ShippedGraph().points;
  ASSERT_EQ(file->size(), built.size());
  // Nodes are matched by index and neighbour lists in order, so a builder that numbers or links
  // nodes differently needs a new file.
  for (size_t i = 0; i < built.size(); ++i) {
    EXPECT_LT(Distance((*file)[i].position, built[i].position), 0.001f) << i;
    EXPECT_EQ((*file)[i].weight, built[i].weight) << i;
    EXPECT_EQ((*file)[i].neighbours, built[i].neighbours) << i;
  }
}

TEST(RoadGraph, GraphFileRoundTripsAndRejectsBadRecords) {
  std::vector<GraphPoint> g = {{{1.25f, 0.5f, -3}, 0, {1}}, {{160.53f, 0.96f, 68.6f}, 7, {0}}};
  std::string text = RoadGraphToJson(g);
  // Numbers must be written in short form: the float nearest to 160.53 would read
  // 160.52999877929688 if printed as a double.
  EXPECT_NE(text.find("160.53,"), std::string::npos) << text;
  auto back = ParseRoadGraph(text, nullptr);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[1].position, g[1].position);
  EXPECT_EQ((*back)[1].weight, 7);
  EXPECT_EQ((*back)[0].neighbours, std::vector<int>{1});

  // The first text holds a single node, so 0 is the one valid neighbour index and 1 is past the
  // end.
  const std::pair<const char*, const char*> bad[] = {
      {R"([{"position": [0, 0, 0], "weight": 0, "neighbours": [1]}])", "out of range"},
      {R"([{"position": [0, 0], "weight": 0, "neighbours": []}])", "expected [x, y, z]"},
      {R"([{"position": [0, 0, 0], "neighbours": []}])", "missing \"weight\""},
      {R"({"position": [0, 0, 0]})", "expected an array"},
      {R"([{"position": [0, 0, 0], "weight": 0, "neighbours": [)", "invalid JSON"},
  };
  for (const auto& [json, fragment] : bad) {
    std::string error;
    EXPECT_FALSE(ParseRoadGraph(json, &error)) << json;
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace estrada
