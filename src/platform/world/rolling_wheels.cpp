#include "platform/world/rolling_wheels.h"

#include <cmath>

namespace estrada {

void RollingWheels::LateUpdate() {
  Vec3 now = transform().position();
  if (!placed_) {
    placed_ = true;
    last_ = now;
    return;
  }
  float along = Dot(now - last_, transform().forward());
  last_ = now;
  // A jump farther than a wheel could roll in a frame is a car put somewhere else.
  if (radius <= 0 || std::fabs(along) > 10) return;
  angle_ = std::fmod(angle_ + along / radius * 57.29578f, 360.0f);
  // A turn about +x carries the top of the wheel forward (+z), as rolling forwards does.
  for (const Ref<GameObject>& a : axles)
    if (GameObject* go = a.get()) go->transform().localRotation = Quat::Euler(angle_, 0, 0);
}

}  // namespace estrada
