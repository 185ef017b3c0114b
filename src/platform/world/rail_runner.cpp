#include "platform/world/rail_runner.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace estrada {

float RailRunner::length() const {
  float total = 0;
  for (size_t i = 1; i < line.size(); ++i) total += Distance(line[i - 1], line[i]);
  return total;
}

void RailRunner::At(float s, Vec3& position, Quat& rotation) const {
  position = line.empty() ? Vec3{} : line.front();
  rotation = Quat::identity();
  if (line.size() < 2) return;
  s = std::max(0.0f, s);
  for (size_t i = 1; i < line.size(); ++i) {
    Vec3 a = line[i - 1], b = line[i];
    float seg = Distance(a, b);
    if (seg <= 1e-6f) continue;
    Vec3 dir = (b - a) / seg;
    rotation = Quat::LookRotation({dir.x, 0, dir.z});
    if (s <= seg || i + 1 == line.size()) {
      position = Lerp(a, b, std::min(s, seg) / seg);
      return;
    }
    s -= seg;
  }
}

void RailRunner::Place() {
  Transform& t = transform();
  for (size_t i = 0; i < t.childCount() && i < carOffsets.size(); ++i) {
    Vec3 p;
    Quat q;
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
