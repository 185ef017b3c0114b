// Route search on a 10,000-node road grid: the reference lists against the indexed search, over
// the same queries. The routes are checked to be identical before anything is timed.
//
//   bench_navigation [--benchmark_filter=...]
//
// Each query is what the GPS does on every re-plan: the node nearest the vehicle, the node nearest
// the destination, then the search between them, on one searcher that persists across queries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "navigation/road_grid.h"
#include "navigation/route_search.h"

namespace estrada {
namespace {

constexpr unsigned kSeed = 2026;
constexpr int kQueries = 200;

const std::vector<Point>& Graph() {
  static const std::vector<Point> g = testing::RoadGrid(testing::RoadGridShape{}, kSeed);
  return g;
}

struct Query {
  Vec3 from, to;
};

const std::vector<Query>& Queries() {
  static const std::vector<Query> q = [] {
    const testing::RoadGridShape shape;
    std::mt19937 rng(kSeed + 1);
    std::uniform_real_distribution<float> x(0, (shape.cols - 1) * shape.spacing);
    std::uniform_real_distribution<float> z(0, (shape.rows - 1) * shape.spacing);
    std::vector<Query> out;
    for (int i = 0; i < kQueries; ++i) out.push_back({{x(rng), 0, z(rng)}, {x(rng), 0, z(rng)}});
    return out;
  }();
  return q;
}

template <class Search>
bool RunQuery(Search& s, const Query& q) {
  return s.FindRoute(s.FindNearestPoint(q.from), s.FindNearestPoint(q.to));
}

// The query list, or the part of it whose destination can (1) or cannot (2) be reached. Whether a
// destination is reached does not depend on earlier searches, so a fresh searcher sorts them.
enum Mix { kAll, kReachable, kUnreachable };

const std::vector<Query>& QueriesOf(int mix) {
  static const std::array<std::vector<Query>, 2> parts = [] {
    std::vector<Query> reachable, unreachable;
    IndexedRouteSearch s(Graph());
    for (const Query& q : Queries()) (RunQuery(s, q) ? reachable : unreachable).push_back(q);
    return std::array<std::vector<Query>, 2>{reachable, unreachable};
  }();
  return mix == kAll ? Queries() : parts[mix - 1];
}

// Whole queries: nearest nodes and search. Argument: the Mix.
template <class Search>
void BM_RouteQueries(benchmark::State& state) {
  const std::vector<Query>& queries = QueriesOf(static_cast<int>(state.range(0)));
  Search s(Graph());
  uint64_t expansions = 0;
  for (auto _ : state) {
    const uint64_t before = s.expansoes();
    for (const Query& q : queries) benchmark::DoNotOptimize(RunQuery(s, q));
    expansions += s.expansoes() - before;
  }
  state.counters["queries/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * queries.size()), benchmark::Counter::kIsRate);
  state.counters["expansions/s"] =
      benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
}

// The search alone, between nodes found beforehand.
template <class Search>
void BM_FindRoute(benchmark::State& state) {
  Search s(Graph());
  std::vector<std::pair<int, int>> pairs;
  for (const Query& q : Queries())
    pairs.push_back({s.FindNearestPoint(q.from), s.FindNearestPoint(q.to)});
  uint64_t expansions = 0;
  for (auto _ : state) {
    const uint64_t before = s.expansoes();
    for (auto [a, b] : pairs) benchmark::DoNotOptimize(s.FindRoute(a, b));
    expansions += s.expansoes() - before;
  }
  state.counters["expansions/s"] =
      benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
}

template <class Search>
void BM_FindNearestPoint(benchmark::State& state) {
  const Search s(Graph());
  for (auto _ : state) {
    for (const Query& q : Queries()) benchmark::DoNotOptimize(s.FindNearestPoint(q.from));
  }
  state.counters["lookups/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kQueries, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RouteQueries<ReferenceRouteSearch>)
    ->ArgName("mix")
    ->DenseRange(kAll, kUnreachable)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteQueries<IndexedRouteSearch>)
    ->ArgName("mix")
    ->DenseRange(kAll, kUnreachable)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRoute<ReferenceRouteSearch>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRoute<IndexedRouteSearch>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNearestPoint<ReferenceRouteSearch>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindNearestPoint<IndexedRouteSearch>)->Unit(benchmark::kMicrosecond);

// Both searchers, fresh, over the query list: every answer and every kept route must match.
bool SameRoutes(uint64_t& expansions, int& found) {
  ReferenceRouteSearch ref(Graph());
  IndexedRouteSearch idx(Graph());
  found = 0;
  for (const Query& q : Queries()) {
    const bool a = RunQuery(ref, q);
    const bool b = RunQuery(idx, q);
    if (a != b || ref.rota() != idx.rota() || ref.expansoes() != idx.expansoes()) return false;
    found += a;
  }
  expansions = ref.expansoes();
  return true;
}

// Keeps each benchmark's times per iteration (one per repetition) so the speed-ups, median over
// repetitions, can be printed at the end.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration) {
        times_[r.run_name.str()].push_back(r.GetAdjustedRealTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintSpeedUp(const char* what, const char* args = "") const {
    const std::string base = std::string("BM_") + what;
    const double ref = Median(base + "<ReferenceRouteSearch>" + args);
    const double idx = Median(base + "<IndexedRouteSearch>" + args);
    if (ref <= 0 || idx <= 0) return;
    std::printf("speed-up %s%-12s %8.1fx (indexed over reference)\n", what, args, ref / idx);
  }

 private:
  double Median(const std::string& name) const {
    const auto it = times_.find(name);
    if (it == times_.end()) return 0;
    std::vector<double> t = it->second;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace
}  // namespace estrada

int main(int argc, char** argv) {
  uint64_t expansions = 0;
  int found = 0;
  if (!estrada::SameRoutes(expansions, found)) {
    std::fprintf(stderr, "error: the indexed search's routes differ from the reference's\n");
    return 1;
  }
  std::printf(
      "graph: %zu nodes; %d queries, %d routes found, identical routes from both searches "
      "(%llu expansions per pass)\n",
      estrada::Graph().size(), estrada::kQueries, found,
      static_cast<unsigned long long>(expansions));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  estrada::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSpeedUp("RouteQueries", "/mix:0");
  reporter.PrintSpeedUp("RouteQueries", "/mix:1");
  reporter.PrintSpeedUp("RouteQueries", "/mix:2");
  reporter.PrintSpeedUp("FindRoute");
  reporter.PrintSpeedUp("FindNearestPoint");
  benchmark::Shutdown();
  return 0;
}
