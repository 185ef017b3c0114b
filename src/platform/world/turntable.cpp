/*
 * Turns the object by frame time about its parent's up axis, not its own tilted one.
 */
#include "platform/world/turntable.h"

#include "platform/engine/engine.h"

namespace estrada {

void Turntable::Update() {
  float dt = gameObject()->engine().time().deltaTime;
  Transform& t = transform();
  t.localRotation = Quat::AngleAxis(degreesPerSecond * dt, Vec3::up()) * t.localRotation;
}

}  // namespace estrada
