/*
 * Integrates torque into an angular velocity and that into an angle once per fixed step, then
 * writes the angle to the transform as its whole local rotation.
 */
#include "platform/physics/rigidbody2d.h"

#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"

namespace estrada {

void Rigidbody2D::Awake() {
  // The element's own turn at creation is where the body starts.
  rotation_ = transform().localRotation.eulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
  rotation_ = degrees;
  Apply();
}

void Rigidbody2D::MovePosition(Vec3 local) {
  if (!freezePosition) transform().localPosition = local;
}

void Rigidbody2D::Apply() {
  transform().localRotation = Quat::Euler(0, 0, rotation_);
}

void Rigidbody2D::FixedUpdate() {
  float dt = gameObject()->engine().time().fixedDeltaTime;
  if (freezeRotation) {
    angularVelocity_ = 0;
    // Dropped so that torque gathered while frozen does not act on release.
    torque_ = 0;
    return;
  }
  if (inertia > 0) {
    // Torque gives rad/s²; the body keeps degrees.
    angularVelocity_ += torque_ / inertia * dt * (180.0f / std::numbers::pi_v<float>);
  }
  torque_ = 0;
  angularVelocity_ /= 1.0f + dt * angularDrag;
  if (angularVelocity_ == 0) return;
  rotation_ = std::fmod(rotation_ + angularVelocity_ * dt, 360.0f);
  // fmod keeps the sign, so -20 becomes 340.
  if (rotation_ < 0) rotation_ += 360.0f;
  Apply();
}

}  // namespace estrada
