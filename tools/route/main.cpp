// estrada-route: answers route queries on a road graph file, one a line, for scripts and for
// checking the graph by hand.
//
//   estrada-route [--reference] GRAPH.json
//   stdin:  sx sy sz dx dy dz        (start and destination positions, metres)
//   stdout: the route's node indices separated by spaces (an empty line when there is none)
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

#include "navigation/graph_io.h"
#include "navigation/route_search.h"

namespace {

using estrada::Vec3;

struct Options {
  bool reference = false;
  std::string graph;
  // A whole-map check of the shipped road graph ("--check") belongs here: it takes the graph and
  // reports problems instead of reading queries.
};

constexpr const char* kUsage = "usage: estrada-route [--reference] GRAPH.json\n";

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--reference") {
      o.reference = true;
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
  if (o.graph.empty()) return std::nullopt;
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

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> opt = ParseArgs(argc, argv);
  if (!opt) {
    std::cerr << kUsage;
    return 2;
  }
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
