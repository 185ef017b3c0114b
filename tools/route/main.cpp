// estrada-route: answers route queries on a road graph file, one a line, for scripts and for
// checking the graph by hand.
//
//   estrada-route [--reference] GRAPH.json
//   stdin:  sx sy sz dx dy dz        (start and destination positions, metres)
//   stdout: the route's node indices separated by spaces (an empty line when there is none)
//
//   estrada-route --check [--map DIR] [GRAPH.json]
//   checks a graph (by default DIR/road_graph.json, DIR by default the shipped data/map) against
//   the map's places: one line per problem, then a summary; exit 0 when the map is clean.
//
//   estrada-route --export [--map DIR]
//   prints the road graph the map's roads build, in the graph file's format.
//
// Every query runs on the same searcher, from the node nearest the start to the node nearest the
// destination, so a destination that cannot be reached prints the previous route again, as the
// GPS keeps following it. Each answer is flushed at once so another program can drive the tool
// through pipes. A malformed line prints "error: ..." on stderr and the tool goes on; the exit code
// is then 1.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "map_check.h"
#include "navigation/graph_io.h"
#include "navigation/route_search.h"
#include "platform/engine/log.h"
#include "scenes/region_map.h"

namespace {

using estrada::Vec3;

struct Options {
  bool reference = false;
  std::string graph;
  bool check = false;  // report the map's problems instead of reading queries
  bool exportGraph = false;
  std::string mapDir = ESTRADA_MAP_DIR;
};

constexpr const char* kUsage =
    "usage: estrada-route [--reference] GRAPH.json\n"
    "       estrada-route --check [--map DIR] [GRAPH.json]\n"
    "       estrada-route --export [--map DIR]\n";

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--reference") {
      o.reference = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--export") {
      o.exportGraph = true;
    } else if (a == "--map") {
      if (i + 1 >= argc) {
        std::cerr << "error: --map needs a directory\n";
        return std::nullopt;
      }
      o.mapDir = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "error: unknown option " << a << "\n";
      return std::nullopt;
    } else if (o.graph.empty()) {
      o.graph = a;
    } else {
      std::cerr << "error: more than one graph file given\n";
      return std::nullopt;
    }
  }
  if (o.check && o.exportGraph) {
    std::cerr << "error: --check and --export do not go together\n";
    return std::nullopt;
  }
  if (o.exportGraph && !o.graph.empty()) {
    std::cerr << "error: --export reads the map, not a graph file\n";
    return std::nullopt;
  }
  if (o.graph.empty() && !o.check && !o.exportGraph) return std::nullopt;
  return o;
}

// Six finite numbers separated by blanks, nothing else.
bool ParseQuery(std::string_view line, std::array<float, 6>& v, std::string& why) {
  size_t pos = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  for (int k = 0; k < 6; ++k) {
    while (pos < line.size() && blank(line[pos])) ++pos;
    size_t end = pos;
    while (end < line.size() && !blank(line[end])) ++end;
    if (end == pos) {
      why = "expected 6 numbers, got " + std::to_string(k);
      return false;
    }
    const std::string_view tok = line.substr(pos, end - pos);
    const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v[k]);
    if (r.ec != std::errc() || r.ptr != tok.data() + tok.size()) {
      why = "not a number: " + std::string(tok);
      return false;
    }
    if (!std::isfinite(v[k])) {
      why = "not a finite number: " + std::string(tok);
      return false;
    }
    pos = end;
  }
  while (pos < line.size() && blank(line[pos])) ++pos;
  if (pos != line.size()) {
    why = "more than 6 values";
    return false;
  }
  return true;
}

std::optional<estrada::RegionMap> LoadMap(const std::string& dir) {
  estrada::RegionMapResult loaded = estrada::LoadRegionMap(dir);
  if (!loaded.ok()) {
    std::cerr << "error: " << loaded.error << "\n";
    return std::nullopt;
  }
  return std::move(*loaded.map);
}

int Export(const Options& o) {
  const std::optional<estrada::RegionMap> map = LoadMap(o.mapDir);
  if (!map) return 1;
  std::cout << estrada::GraphToJson(estrada::RoadGraphPoints(*map)) << std::flush;
  return std::cout ? 0 : 1;
}

int Check(const Options& o) {
  const std::optional<estrada::RegionMap> map = LoadMap(o.mapDir);
  if (!map) return 1;
  const std::filesystem::path shipped = std::filesystem::path(o.mapDir) / "road_graph.json";
  const std::filesystem::path path = o.graph.empty() ? shipped : std::filesystem::path(o.graph);
  const estrada::GraphLoad graph = estrada::LoadGraphFile(path);
  if (!graph.ok()) {
    std::cerr << "error: " << graph.error << "\n";
    return 1;
  }
  estrada::MapCheckOptions options;
  // Only the map's own graph file is expected to match its roads.
  std::error_code ec;
  options.compareWithRoads = std::filesystem::equivalent(path, shipped, ec);
  const estrada::MapCheckReport report = estrada::CheckMap(*map, graph.points, options);
  for (const estrada::MapProblem& p : report.problems) {
    std::cout << p.kind << ": " << p.text << "\n";
  }
  size_t edges = 0;
  for (const estrada::Point& p : graph.points) edges += p.neighbours.size();
  std::cout << (report.ok() ? "ok: " : "problems: ") << report.problems.size() << " problems, "
            << graph.points.size() << " nodes, " << edges << " edges, " << report.starts
            << " start points, " << report.destinations << " destinations, " << report.routes
            << " routes searched" << std::endl;
  return report.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> opt = ParseArgs(argc, argv);
  if (!opt) {
    std::cerr << kUsage;
    return 2;
  }
  if (opt->exportGraph) return Export(*opt);
  if (opt->check) return Check(*opt);
  const estrada::GraphLoad graph = estrada::LoadGraphFile(opt->graph);
  if (!graph.ok()) {
    std::cerr << "error: " << graph.error << "\n";
    return 1;
  }
  estrada::RouteSearch search(graph.points, opt->reference ? estrada::SearchPolicy::Reference
                                                           : estrada::SearchPolicy::Indexed);
  bool anyError = false;
  std::string line;
  std::string out;
  for (long lineNo = 1; std::getline(std::cin, line); ++lineNo) {
    std::array<float, 6> v;
    std::string why;
    if (!ParseQuery(line, v, why)) {
      std::cerr << "error: line " << lineNo << ": " << why << std::endl;
      anyError = true;
      continue;
    }
    const int inicio = search.FindNearestPoint(Vec3{v[0], v[1], v[2]});
    const int destino = search.FindNearestPoint(Vec3{v[3], v[4], v[5]});
    search.FindRoute(inicio, destino);
    out.clear();
    for (int i : search.rota()) {
      if (!out.empty()) out += ' ';
      out += std::to_string(i);
    }
    std::cout << out << std::endl;
  }
  return anyError ? 1 : 0;
}
