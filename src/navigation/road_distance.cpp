/*
 * Adds up a drive's length from the two nearest nodes and the route between them, and formats
 * distances for display.
 */
#include "navigation/road_distance.h"

#include <cmath>
#include <cstdio>

namespace estrada {

std::optional<float> RoadDistance(RouteSearch& search, Vec3 from, Vec3 to) {
  int a = search.FindNearestPoint(from), b = search.FindNearestPoint(to);
  if (a == kNoPoint || b == kNoPoint) return std::nullopt;
  // When both ends share a node no search runs and the held route stays; otherwise success
  // replaces search.rota().
  if (a != b && !search.FindRoute(a, b)) return std::nullopt;
  float total = Distance(from, search.posicao(a));
  if (a != b) {
    const std::vector<int>& rota = search.rota();
    for (size_t i = 1; i < rota.size(); ++i)
      total += Distance(search.posicao(rota[i - 1]), search.posicao(rota[i]));
  }
  return total + Distance(search.posicao(b), to);
}

std::string DistanceText(float metres) {
  char buf[32];
  // 12449 m gives 124.49, rounded to 124, so 12.4.
  std::snprintf(buf, sizeof buf, "%.1f km", std::round(metres / 100.0) / 10.0);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

}  // namespace estrada
