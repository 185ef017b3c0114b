#include "platform/vehicle/chase_camera.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace estrada {

namespace {

// The vehicle's heading on the ground.
Vec3 Flat(const VehicleController* v) {
  Vec3 f = v->transform().forward();
  f.y = 0;
  return f.sqrMagnitude() > 1e-6f ? f.normalized() : Vec3{0, 0, 1};
}

}  // namespace

Vec3 ChaseCamera::Desired(const VehicleController& v) const {
  return v.transform().position() - Flat(&v) * v.camera.distance + Vec3{0, v.camera.height, 0};
}

void ChaseCamera::Snap() {
  if (!target) return;
  transform().SetPosition(Desired(*target));
  placed_ = true;
}

void ChaseCamera::NextView() {
  switch (view) {
    case View::Chase: view = View::Cab; break;
    case View::Cab: view = View::Top; break;
    case View::Top:
      view = target && target->camera.wheelCamera ? View::Wheel : View::Chase;
      break;
    case View::Wheel: view = View::Chase; break;
  }
  placed_ = false;  // cut to the new place rather than glide there
}

void ChaseCamera::Update() {
  if (gameObject()->engine().input().GetKeyDown("v")) NextView();
}

void ChaseCamera::MaskCab(bool cab, const VehicleController& v) {
  auto* cam = GetComponent<Camera>();
  if (!cam) return;
  if (cab && !masked_) {
    unmasked_ = cam->cullingMask;
    cam->cullingMask &= ~v.camera.cabHiddenLayers;
    masked_ = true;
  } else if (!cab && masked_) {
    cam->cullingMask = unmasked_;
    masked_ = false;
  }
}

void ChaseCamera::LateUpdate() {
  VehicleController* v = target.get();
  if (!v) return;
  MaskCab(view == View::Cab, *v);
  if (view == View::Cab || view == View::Wheel) {
    // Fixed to the vehicle: its own eye point, looking the way it faces (from the cab a little
    // down, over the dashboard).
    const Transform& t = v->transform();
    bool cab = view == View::Cab;
    transform().SetPosition(t.TransformPoint(cab ? v->camera.cabEye : v->camera.wheelEye));
    transform().SetRotation(t.rotation() * Quat::Euler(cab ? v->camera.cabPitch : 0, 0, 0));
    placed_ = false;
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = v->camera.maximumFOV;
    return;
  }
  Vec3 want = Desired(*v);
  if (view == View::Top) want = v->transform().position() + Vec3{0, 30, 0} - Flat(v) * 12;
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
