/*
 * Small helpers for the scenery data: the tile size of a group, a position and heading along a
 * polyline, and the triangle total.
 */
#include "scenes/scenery.h"

#include <algorithm>
#include <cmath>

#include "scenes/scenery_parts.h"

namespace estrada {

using namespace scenery_parts;

float TileSize(SceneryGroup group) {
  return group == SceneryGroup::Trees || group == SceneryGroup::Rails ? 2 * kSceneryTile
                                                                      : kSceneryTile;
}

PolylinePoint PointAlong(const std::vector<Vec3>& pts, float s) {
  if (pts.empty()) return {};
  if (pts.size() == 1) return {pts[0], 0};
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec3 d = pts[i + 1] - pts[i];
    float len = d.magnitude();
    // The last segment takes whatever is left, and the clamp pins an `s` beyond either end to that
    // end.
    if (s <= len || i + 2 == pts.size()) {
      float t = len > 0 ? std::clamp(s / len, 0.0f, 1.0f) : 0.0f;
      return {Lerp(pts[i], pts[i + 1], t), YawOf(d)};
    }
    s -= len;
  }
  return {pts.back(), 0};
}

// Train cars are counted too, since they are held outside the tiles.
size_t Scenery::triangleCount() const {
  size_t n = 0;
  for (const SceneryTile& t : tiles) n += t.mesh->triangleCount();
  for (const SceneryTrain& t : trains)
    for (const auto& c : t.cars) n += c->triangleCount();
  return n;
}

}  // namespace estrada
