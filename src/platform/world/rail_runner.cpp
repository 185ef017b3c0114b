/*
 * Moves child objects along a polyline by distance travelled. Update advances the front, and Place
 * asks At for the pose at each car's own distance, which At finds in the cached running lengths
 * from Along.
 */
#include "platform/world/rail_runner.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace estrada {

const std::vector<float>& RailRunner::Along() const {
  if (along_.size() != line.size()) {
    along_.assign(line.size(), 0);
    for (size_t i = 1; i < line.size(); ++i) along_[i] = along_[i - 1] + Distance(line[i - 1], line[i]);
  }
  return along_;
}

float RailRunner::length() const { return line.empty() ? 0 : Along().back(); }

void RailRunner::At(float s, Vec3& position, Quat& rotation) const {
  position = line.empty() ? Vec3{} : line.front();
  rotation = Quat::identity();
  if (line.size() < 2) return;
  const std::vector<float>& along = Along();
  // The search below leaves out the first and last points, so i stays within 1 and size - 1 even
  // at the ends: with points at 0, 10 and 30 metres, s = 30 gives i = 2.
  s = std::clamp(s, 0.0f, along.back());
  // The segment holding s, skipping points that repeat the one before.
  size_t i = static_cast<size_t>(std::upper_bound(along.begin() + 1, along.end() - 1, s) -
                                 along.begin());
  while (i > 1 && along[i] - along[i - 1] <= 1e-6f) --i;
  Vec3 a = line[i - 1], b = line[i];
  float seg = along[i] - along[i - 1];
  if (seg <= 1e-6f) return;
  Vec3 dir = (b - a) / seg;
  // The height difference is dropped, so cars stay level on a slope.
  rotation = Quat::LookRotation({dir.x, 0, dir.z});
  position = Lerp(a, b, (s - along[i - 1]) / seg);
}

void RailRunner::Place() {
  Transform& t = transform();
  for (size_t i = 0; i < t.childCount() && i < carOffsets.size(); ++i) {
    Vec3 p;
    Quat q;
    // At clamps, so a car whose offset exceeds the front waits at the line's start.
    At(front - carOffsets[i], p, q);
    Transform* car = t.GetChild(i);
    car->SetPosition(p + Vec3{0, heightOverLine, 0});
    car->SetRotation(q);
  }
}

void RailRunner::Update() {
  float end = length();
  if (front >= end) return;
  front = std::min(end, front + speed * gameObject()->engine().time().deltaTime);
  Place();
}

}  // namespace estrada
