/*
 * Checks a road graph against the map's places and gathers every finding as a kind and a text, so
 * one run shows all problems. CheckMap compares the graph with the one built from the roads, ties
 * places to nodes and searches a route for each start and destination pair. It then uses strongly
 * connected components to find one-way parts, and a flood from the start nodes to find useless
 * ones. Neighbour numbers index the vectors directly, so each must be a valid node index.
 */
#include "map_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace estrada {

namespace {

// Text beyond 511 characters is cut off. The arguments go through C varargs, so strings must be
// passed as c_str().
std::string Fmt(const char* format, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

std::string Node(const std::vector<Point>& g, int i) {
  const Vec3 p = g[i].position;
  return Fmt("node %d (%.1f, %.1f, %.1f)", i, p.x, p.y, p.z);
}

// Strongly connected components, Kosaraju with explicit stacks; comp[i] numbers them.
std::vector<int> Componentes(const std::vector<Point>& g, int& count) {
  const int n = static_cast<int>(g.size());
  std::vector<std::vector<int>> inv(n);
  for (int i = 0; i < n; ++i)
    for (int j : g[i].neighbours) inv[j].push_back(i);
  std::vector<int> ordem;
  std::vector<char> visto(n, 0);
  for (int s = 0; s < n; ++s) {
    if (visto[s]) continue;
    std::vector<std::pair<int, size_t>> pilha{{s, 0}};
    visto[s] = 1;
    while (!pilha.empty()) {
      // v and k refer into the stack's last element, and push_back may move it. That is why k is
      // advanced before the push and neither is used after it.
      auto& [v, k] = pilha.back();
      if (k < g[v].neighbours.size()) {
        const int w = g[v].neighbours[k++];
        if (!visto[w]) {
          visto[w] = 1;
          pilha.push_back({w, 0});
        }
      } else {
        // A node is listed only once all its neighbours have been explored, which gives the
        // finishing order the second pass needs.
        ordem.push_back(v);
        pilha.pop_back();
      }
    }
  }
  std::vector<int> comp(n, -1);
  count = 0;
  // Taking the last finished first and following links backwards keeps each flood inside one
  // component. With links 0-1, 1-0 and 1-2, ordem is 2, 1, 0: node 0 collects 1 as component 0,
  // then 2 becomes component 1.
  for (auto it = ordem.rbegin(); it != ordem.rend(); ++it) {
    if (comp[*it] >= 0) continue;
    std::vector<int> pilha{*it};
    comp[*it] = count;
    while (!pilha.empty()) {
      const int v = pilha.back();
      pilha.pop_back();
      for (int w : inv[v]) {
        if (comp[w] < 0) {
          comp[w] = count;
          pilha.push_back(w);
        }
      }
    }
    ++count;
  }
  return comp;
}

std::vector<char> Alcancaveis(const std::vector<Point>& g, const std::vector<int>& origens) {
  std::vector<char> visto(g.size(), 0);
  std::vector<int> pilha;
  for (int o : origens) {
    // Negative entries are skipped, and origins sharing a node are pushed once. An origin counts
    // as reached itself.
    if (o >= 0 && !visto[o]) {
      visto[o] = 1;
      pilha.push_back(o);
    }
  }
  while (!pilha.empty()) {
    const int v = pilha.back();
    pilha.pop_back();
    for (int w : g[v].neighbours) {
      if (!visto[w]) {
        visto[w] = 1;
        pilha.push_back(w);
      }
    }
  }
  return visto;
}

bool MesmoGrafo(const std::vector<Point>& a, const std::vector<Point>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Neighbour lists must match in order too, and weights exactly; only positions get a
    // tolerance.
    if (a[i].neighbours != b[i].neighbours || a[i].weight != b[i].weight) return false;
    // The file stores positions as decimal text; a centimetre is far more than its rounding.
    if (Distance(a[i].position, b[i].position) > 0.01f) return false;
  }
  return true;
}

}  // namespace

bool IsStartPlace(const Place& p) {
  return p.kind == "spawn";
}

bool IsDestinationPlace(const Place& p) {
  return p.kind == "freight_origin" || p.kind == "freight_delivery" || p.kind == "bus_station" ||
         p.kind == "bus_arrival";
}

std::vector<Point> RoadGraphPoints(const RegionMap& map) {
  std::vector<Point> out;
  // Node order is kept because neighbours are indices into this same list.
  for (const GraphPoint& gp : BuildRoadGraph(map)) {
    Point p;
    p.position = gp.position;
    p.weight = gp.weight;
    p.neighbours = gp.neighbours;
    out.push_back(std::move(p));
  }
  return out;
}

MapCheckReport CheckMap(const RegionMap& map, const std::vector<Point>& graph,
                        const MapCheckOptions& options) {
  MapCheckReport r;
  auto problema = [&r](const char* kind, std::string text) {
    r.problems.push_back({kind, std::move(text)});
  };
  const int n = static_cast<int>(graph.size());
  // The counts in the report stay 0 here, and the comparison with the roads is not run.
  if (n == 0) {
    problema("unused", "the graph has no nodes");
    return r;
  }
  if (options.compareWithRoads && !MesmoGrafo(graph, RoadGraphPoints(map))) {
    problema("stale",
             "the graph differs from the one the roads build; rebuild it with "
             "estrada-mapgraph");
  }

  RouteSearch search(graph);
  // These point into map.places, which must stay unchanged during the check.
  std::vector<const Place*> starts, destinations;
  for (const Place& p : map.places) {
    if (IsStartPlace(p)) starts.push_back(&p);
    if (IsDestinationPlace(p)) destinations.push_back(&p);
  }
  r.starts = static_cast<int>(starts.size());
  r.destinations = static_cast<int>(destinations.size());

  auto noDe = [&](const Place* p) {
    const int i = search.FindNearestPoint(p->position);
    if (i == kNoPoint) return i;
    const float d = Distance(p->position, graph[i].position);
    // A place exactly at the limit passes. A far place still yields its node, so its routes are
    // searched as well.
    if (d > options.maxPlaceDistance) {
      problema("far", Fmt("%s is %.0f m from the nearest road, %s", p->name.c_str(), d,
                          Node(graph, i).c_str()));
    }
    return i;
  };
  // Each place is looked up once, so a far one is reported once and not per pair. The indices run
  // parallel to starts and destinations.
  std::vector<int> noInicio, noDestino;
  for (const Place* p : starts) noInicio.push_back(noDe(p));
  for (const Place* p : destinations) noDestino.push_back(noDe(p));

  // The GPS's own search, each pair on a fresh route so that a failure cannot show an old one.
  for (size_t s = 0; s < starts.size(); ++s) {
    for (size_t d = 0; d < destinations.size(); ++d) {
      // Failed searches count too: 2 starts and 3 destinations give 6.
      ++r.routes;
      search.rota().clear();
      if (!search.FindRoute(noInicio[s], noDestino[d])) {
        problema("unreachable",
                 destinations[d]->name + " cannot be reached from " + starts[s]->name);
      }
    }
  }

  // Directions: the network should be one strongly connected component. Anything else is a
  // one-way road leading into a part with no way out, or out of a part with no way in.
  std::vector<int> grauEntrada(n, 0);
  for (const Point& p : graph)
    for (int j : p.neighbours) ++grauEntrada[j];
  int ncomp = 0;
  const std::vector<int> comp = Componentes(graph, ncomp);
  std::vector<int> tamanho(ncomp, 0);
  for (int c : comp) ++tamanho[c];
  // On a tie the lowest numbered component counts as the main one.
  const int principal =
      static_cast<int>(std::max_element(tamanho.begin(), tamanho.end()) - tamanho.begin());
  std::vector<char> sai(ncomp, 0), entra(ncomp, 0);
  for (int i = 0; i < n; ++i) {
    for (int j : graph[i].neighbours) {
      // Only links between different components matter here; those inside one say nothing about
      // getting in or out.
      if (comp[i] != comp[j]) {
        sai[comp[i]] = 1;
        entra[comp[j]] = 1;
      }
    }
  }
  std::vector<int> primeiro(ncomp, -1);
  // Walking down leaves the lowest node index of each component. For nodes 4, 7 and 9 the last
  // write is 4, and the text reads "node 4 (...) and 2 more".
  for (int i = n - 1; i >= 0; --i) primeiro[comp[i]] = i;
  for (int c = 0; c < ncomp; ++c) {
    if (c == principal) continue;
    const int i = primeiro[c];
    if (!sai[c] && !entra[c]) continue;  // isolated: reported as unused below
    const std::string quem =
        Node(graph, i) + (tamanho[c] > 1 ? Fmt(" and %d more", tamanho[c] - 1) : std::string());
    if (!sai[c]) {
      problema("one-way", quem + " can be driven into but not out of");
    } else if (!entra[c]) {
      problema("one-way", quem + " can be driven out of but not into");
    } else {
      // This part has links both in and out. As it is a component of its own, no path from where
      // it leads can return, or the two would have merged.
      problema("one-way", quem + " cannot be driven back to from where it leads");
    }
  }

  const std::vector<char> alcancado = Alcancaveis(graph, noInicio);
  for (int i = 0; i < n; ++i) {
    if (graph[i].neighbours.empty() && grauEntrada[i] == 0) {
      // Tested first, so a node without links is reported even when a start place was tied to it.
      problema("unused", Node(graph, i) + " has no road to or from it");
    } else if (!alcancado[i] && (comp[i] == principal || (!sai[comp[i]] && !entra[comp[i]]))) {
      // Nodes of a one-way part are reported with it above.
      problema("unused", Node(graph, i) + " is reached from no start point");
    }
  }
  return r;
}

}  // namespace estrada
