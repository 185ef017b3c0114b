/*
 * Turns a joint's anchor, axes and angular limits into a Bullet six-degree constraint with its
 * linear axes locked. Enabling registers the joint with the world; Make builds the constraint once
 * the bodies it needs are added, and Unmake takes it out. Break wakes the bodies, drops the
 * constraint and destroys the component.
 */
#include "platform/physics/joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace estrada {

namespace {
constexpr float kDeg2Rad = 3.14159265f / 180.0f;

// Bullet numbers the angular axes 3 to 5, after the linear ones. The sign of degrees is ignored:
// -100 with a cap of 89 gives ±89°.
void Limit(btGeneric6DofSpring2Constraint& c, int axis, JointMotion m, float degrees, float cap) {
  switch (m) {
    case JointMotion::Locked:
      c.setLimit(3 + axis, 0, 0);
      break;
    case JointMotion::Free:
      c.setLimit(3 + axis, 1, -1);
      break;  // lower above upper: free
    case JointMotion::Limited: {
      float a = std::clamp(std::fabs(degrees), 0.0f, cap) * kDeg2Rad;
      c.setLimit(3 + axis, -a, a);
      break;
    }
  }
}
}  // namespace

Joint::Joint() = default;
Joint::~Joint() {
  if (world_) world_->RemoveJoint(this);
}

void Joint::OnEnable() {
  if (!broken_) PhysicsWorld::Of(gameObject()->engine()).AddJoint(this);
}
void Joint::OnDisable() {
  if (world_) world_->RemoveJoint(this);
}

Rigidbody* Joint::Self() const {
  return GetComponent<Rigidbody>();
}

void Joint::Make(PhysicsWorld& world) {
  Unmake(world);
  Rigidbody* a = Self();
  Rigidbody* b = connectedBody.get();
  // Returning before dirty_ is cleared leaves a pending joint pending.
  if (!a || !a->added_ || (b && !b->added_) || a == b) return;  // tried again next step
  dirty_ = false;

  Vec3 x = axis.normalized();
  if (x.sqrMagnitude() == 0) x = Vec3::right();
  // Removes the part of secondaryAxis along x, so the basis is orthogonal. Axis (0, 1, 0) with the
  // default secondary leaves zero, and the fallback gives y = (0, 0, 1).
  Vec3 y = secondaryAxis - x * Dot(secondaryAxis, x);
  y = y.normalized();
  if (y.sqrMagnitude() == 0)
    y = std::fabs(x.y) < 0.9f ? Cross(Vec3::up(), x).normalized()
                              : Cross(Vec3::right(), x).normalized();
  Vec3 z = Cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  // Bullet places a body's origin at its centre of mass, hence the shift by com_.
  Vec3 local = Scale(anchor, transform().lossyScale()) - a->com_;
  btTransform frameA(basis, ToBt(local));
  btTransform world_frame = a->body_->getWorldTransform() * frameA;
  btRigidBody& other = b ? *b->body_ : btTypedConstraint::getFixedBody();
  // Both frames coincide in the present pose, so angles start at zero here and limits count from
  // it.
  btTransform frameB = b ? b->body_->getWorldTransform().inverse() * world_frame : world_frame;
  constraint_ =
      std::make_unique<btGeneric6DofSpring2Constraint>(*a->body_, other, frameA, frameB, RO_XYZ);
  for (int i = 0; i < 3; ++i) constraint_->setLimit(i, 0, 0);
  Limit(*constraint_, 0, angularX, limitX, 180);
  Limit(*constraint_, 1, angularY, limitY, 89);  // the middle angle of x-y-z stays within ±90°
  Limit(*constraint_, 2, angularZ, limitZ, 180);
  float dt = world.fixedDeltaTime();
  // Bullet compares impulses, not forces: 1000 N over a 0.02 s step is 20 N·s. An infinite
  // breakForce sets no threshold.
  if (std::isfinite(breakForce) && breakForce >= 0)
    constraint_->setBreakingImpulseThreshold(breakForce * dt);
  // currentForce needs this: without feedback Bullet records no applied impulse.
  constraint_->enableFeedback(true);
  world.bullet()->addConstraint(constraint_.get(), !enableCollision);
  a->body_->activate(true);
  if (b) b->body_->activate(true);
  madeA_ = a;
  madeB_ = b;
}

void Joint::Unmake(PhysicsWorld& world) {
  // The world holds a raw pointer, so removal must precede the reset.
  if (constraint_) world.bullet()->removeConstraint(constraint_.get());
  constraint_.reset();
  madeA_ = madeB_ = nullptr;
}

void Joint::Break() {
  if (broken_) return;
  broken_ = true;
  if (world_) {
    // Bodies that were held still must start moving on their own again.
    if (madeA_) madeA_->WakeUp();
    // Waking must come before Unmake, which clears madeA_ and madeB_.
    if (madeB_) madeB_->WakeUp();
    Unmake(*world_);
  }
  gameObject()->engine().Destroy(this);
}

float Joint::currentForce() const {
  if (!constraint_ || !world_) return 0;
  float dt = world_->fixedDeltaTime();
  return dt > 0 ? std::fabs(constraint_->getAppliedImpulse()) / dt : 0;
}

}  // namespace estrada
