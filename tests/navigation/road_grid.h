#pragma once
// Road-like test graphs: a grid of streets with some segments missing and some one-way, a few
// heavy junctions. Seeded, so every run builds the same graph.
#include <random>
#include <vector>

#include "navigation/route_search.h"

namespace estrada::testing {

struct RoadGridShape {
  int rows = 100;
  int cols = 100;
  float spacing = 50;     // metres between junctions
  float jitter = 10;      // metres a junction may sit off the grid
  double removed = 0.12;  // share of street segments left out
  double oneWay = 0.10;   // share of the remaining segments driven one way only
  double heavy = 0.05;    // share of junctions with weight 1000
};

inline std::vector<Point> RoadGrid(const RoadGridShape& s, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> off(-s.jitter, s.jitter);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<Point> g(static_cast<size_t>(s.rows) * s.cols);
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.cols; ++c) {
      Point& p = g[r * s.cols + c];
      p.position = {c * s.spacing + off(rng), off(rng) * 0.1f, r * s.spacing + off(rng)};
      p.weight = u(rng) < s.heavy ? 1000 : 0;
    }
  }
  auto street = [&](int a, int b) {
    if (u(rng) < s.removed) return;
    if (u(rng) < s.oneWay) {
      if (u(rng) < 0.5) std::swap(a, b);
      g[a].neighbours.push_back(b);
      return;
    }
    g[a].neighbours.push_back(b);
    g[b].neighbours.push_back(a);
  };
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.cols; ++c) {
      const int i = r * s.cols + c;
      if (c + 1 < s.cols) street(i, i + 1);
      if (r + 1 < s.rows) street(i, i + s.cols);
    }
  }
  return g;
}

}  // namespace estrada::testing
