#pragma once
// A wheel: a ray cast down the suspension of its object, a spring-damper pushing the body up,
// and tyre forces at the contact (drive, brake, side grip) limited by the friction circle.
//
// Our own raycast suspension rather than btRaycastVehicle: the units are those the game's data
// are written in (spring N/m, damper N·s/m, torques N·m), each wheel belongs to whatever body is
// above it (tractors and trailers alike, kinematic or not, no vehicle object to register), the
// ray filter leaves out trigger volumes and the body itself, and the tyre forces are solved as
// clamped impulses that include this step's gravity, so a braked truck holds on a slope instead
// of creeping, and a heavy vehicle does not jitter at rest at 50 Hz.
#include "platform/engine/object.h"

namespace estrada {

class Collider;
class Rigidbody;
class PhysicsWorld;

struct JointSpring {
  float spring = 35000;  // N/m of compression, measured from full extension
  float damper = 4500;   // N·s/m
};

struct WheelHit {
  Vec3 point;              // world contact point
  Vec3 normal;             // ground normal
  Vec3 forwardDir;         // rolling direction on the ground
  Vec3 sidewaysDir;        // to the wheel's right on the ground
  float force = 0;         // suspension force, N
  float forwardSlip = 0;   // m/s of contact sliding along forwardDir
  float sidewaysSlip = 0;  // m/s of contact sliding along sidewaysDir
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
 public:
  WheelCollider();
  ~WheelCollider() override;

  Vec3 center{};                    // suspension top in the object's local space, metres
  float radius = 0.5f;              // metres
  float suspensionDistance = 0.3f;  // metres of travel
  JointSpring suspensionSpring;
  float mass = 40;                // kg, spin inertia of the wheel in the air
  float forwardFriction = 1.0f;   // friction coefficient along the rolling direction
  float sidewaysFriction = 1.0f;  // across it
  // Tyre forces act this far above the contact point (metres); lifting them towards the axle
  // keeps tall vehicles from rolling over in tight turns.
  float forceAppPointDistance = 0.4f;
  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, >= 0
  float steerAngle = 0;   // degrees about the suspension axis, positive turns right

  bool isGrounded() const { return grounded_; }
  bool GetGroundHit(WheelHit& hit) const;
  // Wheel centre and rotation (steer and spin included), for drawing the wheel.
  void GetWorldPose(Vec3& pos, Quat& rot) const;
  float rpm() const { return rpm_; }  // revolutions per minute, signed
  // Compression 0 (fully extended) to 1 (fully compressed).
  float compression() const { return compression_; }
  Rigidbody* attachedRigidbody() const { return owner_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  // Suspension (ray and spring) for this step; returns the normal impulse applied.
  void CastAndSpring(PhysicsWorld& world, float dt);
  static void SolveTyres(Rigidbody& body, PhysicsWorld& world, float dt);
  void Spin(float dt);

  PhysicsWorld* world_ = nullptr;
  Rigidbody* owner_ = nullptr;
  uint64_t id_ = 0;
  bool grounded_ = false;
  WheelHit hit_;
  float extension_ = 0;  // metres from the suspension top to the wheel centre
  float compression_ = 0;
  float rpm_ = 0;
  float spinDegrees_ = 0;
  float normalImpulse_ = 0;  // N·s this step
  // Accumulated tyre impulses of the current solve, N·s.
  float forwardImpulse_ = 0, sideImpulse_ = 0, brakeImpulse_ = 0;
  Vec3 forceOrigin_{};  // metres, where tyre forces act
  Vec3 fwd_{}, side_{};
};

}  // namespace estrada
