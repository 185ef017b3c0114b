#include "platform/vehicle/chase_camera.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace estrada {

Vec3 ChaseCamera::Desired(const VehicleController& v) const {
  const Transform& t = v.transform();
  Vec3 back = t.forward();
  back.y = 0;
  back = back.sqrMagnitude() > 1e-6f ? back.normalized() : Vec3{0, 0, 1};
  return t.position() - back * v.camera.distance + Vec3{0, v.camera.height, 0};
}

void ChaseCamera::Snap() {
  if (!target) return;
  transform().SetPosition(Desired(*target));
  placed_ = true;
}

void ChaseCamera::LateUpdate() {
  VehicleController* v = target.get();
  if (!v) return;
  Vec3 want = Desired(*v);
  float dt = gameObject()->engine().time().deltaTime;
  // A jump of more than 50 m is a teleport: follow it at once rather than fly across the map.
  if (!placed_ || smoothing <= 0 || Distance(want, transform().position()) > 50) {
    transform().SetPosition(want);
    placed_ = true;
  } else {
    float k = 1 - std::exp(-smoothing * dt);
    transform().SetPosition(Lerp(transform().position(), want, k));
  }
  Vec3 look = v->transform().position() + Vec3{0, 1.5f, 0} - transform().position();
  if (look.sqrMagnitude() > 1e-6f) transform().SetRotation(Quat::LookRotation(look));
  if (auto* cam = GetComponent<Camera>()) {
    float f = std::min(1.0f, v->speed() / 120.0f);
    cam->fieldOfView = v->camera.minimumFOV + (v->camera.maximumFOV - v->camera.minimumFOV) * f;
  }
}

}  // namespace estrada
