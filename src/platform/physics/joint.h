#pragma once
// Joints between two bodies (or a body and the world). The joint sits on the object of the first
// body; `anchor` is in that object's local space and the other side's anchor is taken from the
// pose of both bodies when the joint is made, so two bodies placed correctly stay that way.
#include <limits>
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"

class btGeneric6DofSpring2Constraint;

namespace estrada {

class Rigidbody;
class PhysicsWorld;

enum class JointMotion { Locked, Limited, Free };

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  Ref<Rigidbody> connectedBody;                               // empty: fixed to the world
  Vec3 anchor{};                                              // metres, this object's local space
  Vec3 axis{1, 0, 0};                                         // primary axis, local space
  Vec3 secondaryAxis{0, 1, 0};                                // local space
  float breakForce = std::numeric_limits<float>::infinity();  // N
  bool enableCollision = false;                               // between the two connected bodies

  // Uncoupling: the bodies part at once and the joint component goes away.
  void Break();
  bool broken() const { return broken_; }
  // Current reaction force on the first body, N (zero when not made yet).
  float currentForce() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Motion about the primary axis (x), the secondary (y) and their cross product (z); limits are
  // symmetric, in degrees.
  JointMotion angularX = JointMotion::Locked, angularY = JointMotion::Locked,
              angularZ = JointMotion::Locked;
  float limitX = 0, limitY = 0, limitZ = 0;

 private:
  friend class PhysicsWorld;
  void Make(PhysicsWorld& world);
  void Unmake(PhysicsWorld& world);
  Rigidbody* Self() const;

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  Rigidbody* madeA_ = nullptr;
  Rigidbody* madeB_ = nullptr;
  bool broken_ = false;
  bool dirty_ = true;
};

// A joint whose three angles are set one by one: the fifth wheel of a tractor is free about the
// vertical, limited in pitch and nearly locked in roll.
class ConfigurableJoint : public Joint {
 public:
  using Joint::angularX;
  using Joint::angularY;
  using Joint::angularZ;
  using Joint::limitX;
  using Joint::limitY;
  using Joint::limitZ;
};

// Rotation about `axis` only, optionally limited to ±limit degrees.
class HingeJoint : public Joint {
 public:
  HingeJoint() { angularX = JointMotion::Free; }
  void SetLimit(float degrees) {
    angularX = degrees > 0 ? JointMotion::Limited : JointMotion::Free;
    limitX = degrees;
  }
};

}  // namespace estrada
