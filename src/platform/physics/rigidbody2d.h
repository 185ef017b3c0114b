#pragma once
// A body of the 2D physics: a screen element that turns about the screen's axis (its transform's
// local z) under torques, slowed by its angular drag, stepped with the physics at every fixed
// step. Velocity damping is the usual 2D engines': each step the angular velocity is divided by
// (1 + step × angularDrag). Position can be frozen; nothing here collides.
#include "platform/engine/object.h"

namespace estrada {

class Rigidbody2D : public Component {
 public:
  float inertia = 1;        // kg·m², about the screen axis
  float angularDrag = 0.05f;  // 1/s
  bool freezePosition = false;
  bool freezeRotation = false;

  // Degrees per second, counter-clockwise positive.
  float angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(float degPerSecond) { angularVelocity_ = degPerSecond; }
  // Degrees about the screen axis; setting it turns the transform at once.
  float rotation() const { return rotation_; }
  void SetRotation(float degrees);
  // N·m over the next physics step.
  void AddTorque(float torque) { torque_ += torque; }
  // Position of the element in its parent, kept while position is frozen.
  void MovePosition(Vec3 local);

  void Awake() override;
  void FixedUpdate() override;

 private:
  void Apply();
  float angularVelocity_ = 0;
  float rotation_ = 0;
  float torque_ = 0;
};

}  // namespace estrada
