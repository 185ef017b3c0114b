// The shipped map: every place a job or a bus line sends the player to can be reached from every
// start point by the game's own GPS; and the map checker finds the faults it is meant to find.
#include "map_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "gps_fixture.h"
#include "navigation/graph_io.h"

// POSIX leaves this declaration to the program. RunTool passes it on, so the tool inherits the
// test's environment.
extern char** environ;

namespace estrada {
namespace {

namespace fs = std::filesystem;

// The environment variable wins. Otherwise three parent steps climb from
// tests/navigation/map_check_test.cpp to the source root, so moving this file to another depth
// changes the result.
fs::path SourceDir() {
  if (const char* d = std::getenv("ESTRADA_SOURCE_DIR")) return d;
  return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// Without the variable, the tool is looked for relative to the running test: a test at
// build/tests/x gives build/bin/estrada-route. /proc/self/exe exists on Linux only.
fs::path ToolPath() {
  if (const char* bin = std::getenv("ESTRADA_BIN_DIR")) return fs::path(bin) / "estrada-route";
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "estrada-route";
}

// Loads the shipped places and road graph afresh for each test. A fatal failure in SetUp keeps the
// test body from running, so the bodies can rely on both being loaded.
class ShippedMapTest : public testing::GpsScene {
 protected:
  RegionMap map;
  std::vector<Point> graph;
  void SetUp() override {
    GpsScene::SetUp();
    RegionMapResult m = LoadRegionMap(SourceDir() / "data/map");
    ASSERT_TRUE(m.ok()) << m.error;
    map = std::move(*m.map);
    GraphLoad g = LoadGraphFile(SourceDir() / "data/map/road_graph.json");
    ASSERT_TRUE(g.ok()) << g.error;
    graph = std::move(g.points);
  }
};

TEST_F(ShippedMapTest, EveryDestinationIsReachableFromEveryStartPointByTheGps) {
  // These point into map.places, so that vector must not change while they are in use.
  std::vector<const Place*> starts, destinations;
  std::set<std::string> kinds;
  for (const Place& p : map.places) {
    // Two separate tests, not an else: a place may count as both a start and a destination.
    if (IsStartPlace(p)) starts.push_back(&p);
    if (IsDestinationPlace(p)) {
      destinations.push_back(&p);
      kinds.insert(p.kind);
    }
  }
  // Guards against an empty pass: with no starts or destinations the loops below would check
  // nothing.
  ASSERT_GE(starts.size(), 2u);
  EXPECT_THAT(kinds, ::testing::IsSupersetOf({"freight_delivery", "bus_arrival"}));

  for (SearchPolicy policy : {SearchPolicy::Indexed, SearchPolicy::Reference}) {
    Fresh();
    Build(graph, policy);
    for (const Place* s : starts) {
      GameObject* origem = Objeto(s->name, s->position);
      const int inicio = gps->FindNearestPoint(s->position);
      for (const Place* d : destinations) {
        SCOPED_TRACE(s->name + " -> " + d->name);
        GameObject* destino = Objeto(d->name, d->position);
        gps->LigarGPS(origem, destino);
        const std::vector<int>& r = gps->rota();
        ASSERT_FALSE(r.empty());
        // A new route, not the last one kept: it runs from this start to this destination.
        EXPECT_EQ(r.front(), inicio);
        EXPECT_EQ(r.back(), gps->FindNearestPoint(d->position));
        // Roads are directed, so each step must appear in the list of the node before it: for the
        // route 0, 1, 2, node 0 must list 1 and node 1 must list 2. A route of one node has no
        // step to check.
        for (size_t k = 1; k < r.size(); ++k) {
          const std::vector<int>& viz = graph[r[k - 1]].neighbours;
          ASSERT_NE(std::find(viz.begin(), viz.end(), r[k]), viz.end()) << "not a road " << k;
        }
      }
    }
  }
}

TEST_F(ShippedMapTest, TheCheckerFindsTheShippedMapCleanAndTheGraphCurrent) {
  const MapCheckReport report = CheckMap(map, graph);
  for (const MapProblem& p : report.problems) ADD_FAILURE() << p.kind << ": " << p.text;
  // Every start is paired with every destination: 2 starts and 10 destinations must give 20
  // routes.
  EXPECT_EQ(report.routes, report.starts * report.destinations);
}

// Small maps with one fault each. Places: a start at node 0's corner, a destination at node 3.
TEST(MapCheckTest, FindsUnreachablePlacesOneWayMistakesAndUnusedNodes) {
  auto no = [](float x, std::vector<int> viz) { return Point{0, std::move(viz), {x, 0, 0}, 0}; };
  struct Case {
    const char* nome;
    std::vector<Point> graph;
    float destinoX;
    // A multiset ignores the order of reports but counts repeats, so two unused nodes need two
    // entries.
    std::multiset<std::string> kinds;
  };
  // All nodes lie on the x axis, and a neighbour list gives the ways out. In the dead end, node 3
  // can be entered but not left; in the next case it can be left but not entered, so the
  // destination moves to node 2 to stay reachable. When cut off, nodes 2 and 3 link only to each
  // other, giving two "unused" besides "unreachable". The far place at 500 is 200 from the last
  // node, while the start, 5 from node 0, passes.
  const std::vector<Case> cases = {
      {"clean", {no(0, {1}), no(100, {0, 2}), no(200, {1, 3}), no(300, {2})}, 300, {}},
      {"dead-end one-way street",
       {no(0, {1}), no(100, {0, 2}), no(200, {1, 3}), no(300, {})},
       300,
       {"one-way"}},
      {"one-way street with no way in",
       {no(0, {1}), no(100, {0, 2}), no(200, {1}), no(300, {2})},
       200,
       {"one-way"}},
      {"destination cut off",
       {no(0, {1}), no(100, {0}), no(200, {3}), no(300, {2})},
       300,
       {"unreachable", "unused", "unused"}},
      {"node no road uses",
       {no(0, {1}), no(100, {0, 2}), no(200, {1}), no(900, {})},
       200,
       {"unused"}},
      {"place far from the roads",
       {no(0, {1}), no(100, {0, 2}), no(200, {1, 3}), no(300, {2})},
       500,
       {"far"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    RegionMap map;
    auto lugar = [&map](const char* nome, const char* kind, Vec3 at) {
      estrada::Place p;
      p.name = nome;
      p.kind = kind;
      p.position = at;
      map.places.push_back(p);
    };
    lugar("Inicio", "spawn", {-5, 0, 0});
    lugar("Destino", "freight_delivery", {c.destinoX, 0, 0});
    MapCheckOptions o;
    // These maps hold places only, so there are no roads to compare the graph with.
    o.compareWithRoads = false;
    const MapCheckReport r = CheckMap(map, c.graph, o);
    std::multiset<std::string> kinds;
    std::string all;
    for (const MapProblem& p : r.problems) {
      kinds.insert(p.kind);
      all += p.kind + ": " + p.text + "\n";
    }
    EXPECT_EQ(kinds, c.kinds) << all;
  }
}

// Runs the tool, stdout to a file; returns the exit code.
int RunTool(const std::vector<std::string>& args, std::string& out) {
  // The process id keeps test processes running at the same time from writing to one capture file.
  const fs::path capture = fs::temp_directory_path() / ("route_check_" + std::to_string(getpid()));
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Only descriptor 1 is redirected; stderr still goes wherever the test's own does.
  posix_spawn_file_actions_addopen(&fa, 1, capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string path = ToolPath().string();
  // The array holds borrowed pointers: path and args must outlive the spawn call. It starts with
  // the program's own path and must end in a null pointer.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns its error code directly. On failure there is no child to wait for, and out
  // keeps its old value.
  if (rc != 0) return -1;
  int status = 0;
  // Waiting first means the tool has finished writing before the file is read.
  waitpid(pid, &status, 0);
  std::ifstream in(capture);
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  fs::remove(capture);
  // A tool ended by a signal gives -1, which no normal exit code (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RouteToolCheckTest, ExitsCleanOnTheShippedMapAndReportsABrokenGraph) {
  std::string out;
  EXPECT_EQ(RunTool({"--check", "--map", (SourceDir() / "data/map").string()}, out), 0) << out;
  EXPECT_THAT(out, ::testing::StartsWith("ok: 0 problems"));

  // The shipped graph with every road out of node 5 removed: a one-way trap at least.
  GraphLoad g = LoadGraphFile(SourceDir() / "data/map/road_graph.json");
  ASSERT_TRUE(g.ok());
  // Roads into node 5 stay, so it can still be entered but no longer left.
  g.points[5].neighbours.clear();
  const fs::path broken = fs::temp_directory_path() / ("broken_graph_" + std::to_string(getpid()));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool opens it.
  std::ofstream(broken) << GraphToJson(g.points);
  EXPECT_EQ(
      RunTool({"--check", "--map", (SourceDir() / "data/map").string(), broken.string()}, out), 1);
  fs::remove(broken);
  EXPECT_THAT(out, ::testing::HasSubstr("one-way: node 5 "));
  // The leading newline requires the summary to begin a line of its own after earlier output.
  EXPECT_THAT(out, ::testing::HasSubstr("\nproblems: "));

  // The export is the graph the roads build, which is what ships.
  EXPECT_EQ(RunTool({"--export", "--map", (SourceDir() / "data/map").string()}, out), 0);
  // The whole of stdout is parsed, so any extra text printed during an export would fail here.
  const GraphLoad exported = ParseGraphJson(out);
  ASSERT_TRUE(exported.ok()) << exported.error;
  ASSERT_EQ(exported.points.size(), g.points.size());
  // Node 7 is compared because node 5 was emptied in g above.
  EXPECT_EQ(exported.points[7].neighbours, g.points[7].neighbours);
}

}  // namespace
}  // namespace estrada
