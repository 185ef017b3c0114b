/*
 * Couples a component to a Bullet body. Property setters keep their value in a field and pass it
 * on once the body or world is there to take it, while forces and velocities go straight to the
 * body and are dropped if it is absent or kinematic. Enabling registers with PhysicsWorld and
 * disabling withdraws; world_, body_ and added_ tell how far that has gone. The body's origin is
 * the centre of mass, not the object's origin, so pose conversions must add or remove com_.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace estrada {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld& w = PhysicsWorld::Of(gameObject()->engine());
  w.AddBody(this);
  // The body exists at once so forces and velocities set this frame are not lost.
  w.Sync();
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(this);
}

// Null comes back only when there are no children. Any other bad index falls back to the first
// collider: with three children, -1 and 3 both give child 0.
Collider* Rigidbody::ChildCollider(int index) const {
  if (children_.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(children_.size())) return children_.front();
  return children_[static_cast<size_t>(index)];
}

void Rigidbody::ApplyMassProps() {
  if (!body_) return;
  int flags = body_->getCollisionFlags();
  if (kinematic_) {
    body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass gives Bullet an inverse mass of zero, so impulses cannot move the body; mass_
    // keeps the real value for when it turns dynamic again.
    body_->setMassProps(0, btVector3(0, 0, 0));
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    if (compound_ && compound_->getNumChildShapes() > 0) {
      compound_->calculateLocalInertia(mass_, inertia);
    } else {
      inertia.setValue(mass_ / 6, mass_ / 6, mass_ / 6);  // a 1 m cube
    }
    body_->setMassProps(mass_, inertia);
    // The forced call is needed because setActivationState ignores changes while the state is
    // DISABLE_DEACTIVATION, which the kinematic branch sets.
    body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
  }
  // setMassProps changes only the local inverse inertia; the world-space tensor that torques use
  // has to be refreshed from it.
  body_->updateInertiaTensor();
}

void Rigidbody::ApplyDamping() {
  if (!body_) return;
  // Bullet keeps (1 - d)^dt of the velocity each step; a drag of k per second keeps 1/(1 + k dt).
  float dt = world_ ? world_->fixedDeltaTime() : 0.02f;
  // Solves (1 - d)^dt = 1/(1 + k dt) for d. With k = 1 and dt = 0.02, d is about 0.63 and each
  // step keeps 0.98 of the velocity. The negated tests also turn NaN into no damping. The result
  // fits only the step length it was computed with.
  auto convert = [dt](float k) {
    if (!(k > 0) || !(dt > 0)) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + k * dt, -1.0f / dt), 0.0f, 1.0f);
  };
  body_->setDamping(convert(drag_), convert(angularDrag_));
}

void Rigidbody::ApplyFactors() {
  if (!body_) return;
  // A set bit gives factor 0, so freezing only position Y yields the linear factor (1, 0, 1).
  auto f = [this](uint32_t bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
  body_->setLinearFactor(btVector3(f(kFreezePositionX), f(kFreezePositionY), f(kFreezePositionZ)));
  body_->setAngularFactor(btVector3(f(kFreezeRotationX), f(kFreezeRotationY), f(kFreezeRotationZ)));
}

// Zero, negative, NaN and infinite masses are refused and the old one stays. On a kinematic body
// the new mass is only stored.
void Rigidbody::SetMass(float kg) {
  if (!(kg > 0) || !std::isfinite(kg)) {
    Log::Warning("Rigidbody '" + name() + "': mass must be a positive number, kept " +
                 std::to_string(mass_));
    return;
  }
  mass_ = kg;
  ApplyMassProps();
}

void Rigidbody::SetKinematic(bool on) {
  if (on == kinematic_) return;
  kinematic_ = on;
  if (!InWorld() || !added_) return;
  // Bullet only takes the change when the body is added again (pairs are filtered then).
  Transform& t = transform();
  world_->bullet()->removeRigidBody(body_.get());
  // Shifts the object's pose to the centre of mass: an unrotated object at y = 2 with com_ at y =
  // 0.5 puts the body origin at y = 2.5.
  btTransform w =
      MakeBt(t.position(), t.rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(com_));
  body_->setWorldTransform(w);
  // Both poses must agree, or Bullet would read the gap between them as motion of a kinematic
  // body.
  body_->setInterpolationWorldTransform(w);
  syncedPosition_ = t.position();
  syncedRotation_ = t.rotation();
  ApplyMassProps();
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  world_->bullet()->addRigidBody(body_.get(), -1, -1);
  // Must follow addRigidBody, which gives a dynamic body the world's gravity again.
  if (!useGravity_) body_->setGravity(btVector3(0, 0, 0));
  // Joints are remade against the new mass.
  world_->MarkDirty(this);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (!InWorld() || !added_) return;
  body_->setGravity(on ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
  // A sleeping body is not integrated, so without waking it would hang in place after gravity
  // returns.
  body_->activate(true);
}

void Rigidbody::SetDrag(float k) {
  // Negative drag becomes 0, and so does NaN, because std::max keeps its first argument when the
  // comparison fails.
  drag_ = std::max(0.0f, k);
  ApplyDamping();
}
void Rigidbody::SetAngularDrag(float k) {
  angularDrag_ = std::max(0.0f, k);
  ApplyDamping();
}
void Rigidbody::SetConstraints(uint32_t flags) {
  constraints_ = flags;
  ApplyFactors();
}

// The body itself is not touched here. A new centre moves the body's origin relative to its
// shapes, so the world is told through MarkDirty instead.
void Rigidbody::SetCenterOfMass(Vec3 local) {
  if (!Finite(local)) return;
  com_ = local;
  customCom_ = true;
  if (world_) world_->MarkDirty(this);
}
void Rigidbody::ResetCenterOfMass() {
  customCom_ = false;
  if (world_) world_->MarkDirty(this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (body_ && added_) return FromBt(body_->getCenterOfMassPosition());
  return transform().TransformPoint(com_);
}

Vec3 Rigidbody::velocity() const {
  return body_ ? FromBt(body_->getLinearVelocity()) : Vec3{};
}
void Rigidbody::SetVelocity(Vec3 v) {
  if (!body_ || kinematic_ || !Finite(v)) return;
  body_->setLinearVelocity(ToBt(v));
  body_->activate(true);
}
Vec3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->getAngularVelocity()) : Vec3{};
}
void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!body_ || kinematic_ || !Finite(w)) return;
  body_->setAngularVelocity(ToBt(w));
  body_->activate(true);
}
Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
  if (!body_) return {};
  // Bullet wants the offset from the centre of mass and adds spin cross offset to the linear
  // velocity: 2 rad/s at 3 m from the axis adds 6 m/s.
  return FromBt(body_->getVelocityInLocalPoint(ToBt(p) - body_->getCenterOfMassPosition()));
}
Vec3 Rigidbody::position() const {
  if (!body_ || !added_) return transform().position();
  const btTransform& w = body_->getWorldTransform();
  // Undoes the centre of mass shift, turning com_ by the body's rotation first.
  return FromBt(w.getOrigin()) - FromBt(w.getRotation()) * com_;
}
Quat Rigidbody::rotation() const {
  if (!body_ || !added_) return transform().rotation();
  return FromBt(body_->getWorldTransform().getRotation());
}

// Forces gather until the next step, while impulses change the velocity at once. The two
// mass-independent modes multiply by mass_ so that Bullet's division cancels it: VelocityChange of
// 3 on 10 kg is an impulse of 30 N·s, giving 3 m/s.
void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  if (!body_ || kinematic_ || !Finite(f)) return;
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(ToBt(f * mass_));
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      body_->applyCentralImpulse(ToBt(f * mass_));
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
  AddForce(rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  if (!body_ || kinematic_ || !Finite(f) || !Finite(p)) return;
  // The lever arm from the centre of mass makes the push turn the body as well. Only mass is
  // cancelled in the mass-independent modes; the turning still depends on inertia.
  btVector3 rel = ToBt(p) - body_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(ToBt(f), rel);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(ToBt(f * mass_), rel);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(ToBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      body_->applyImpulse(ToBt(f * mass_), rel);
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  if (!body_ || kinematic_ || !Finite(t)) return;
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(ToBt(t));
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(ToBt(t));
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scaled by the inertia so the change does not depend on it.
      btVector3 local = body_->getWorldTransform().getBasis().transpose() * ToBt(t);
      btVector3 inv = body_->getInvInertiaDiagLocal();
      // Inertia is diagonal only in the body's frame, hence the detour through local axes. An
      // inverse inertia of 0.5 turns a requested 3 rad/s into an impulse of 6; an axis with
      // inverse 0 cannot turn and gets nothing.
      for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
      btVector3 world = body_->getWorldTransform().getBasis() * local;
      if (mode == ForceMode::Acceleration)
        body_->applyTorque(world);
      else
        body_->applyTorqueImpulse(world);
      break;
    }
  }
  body_->activate(true);
}

void Rigidbody::MovePosition(Vec3 p) {
  if (!Finite(p)) return;
  if (!body_ || !added_ || !kinematic_) {
    transform().SetPosition(p);
    return;
  }
  // Takes the rotation from the body, as MoveRotation takes the position, so both can be called in
  // one step in either order.
  btTransform w = MakeBt(p, rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(com_));
  body_->setWorldTransform(w);  // the interpolation pose stays: Bullet derives the velocity
  transform().SetPosition(p);
  // Read back instead of copied from p, so the record equals what the transform reports even if
  // the conversion rounds.
  syncedPosition_ = transform().position();
}

void Rigidbody::MoveRotation(Quat q) {
  if (!body_ || !added_ || !kinematic_) {
    transform().SetRotation(q);
    return;
  }
  btTransform w = MakeBt(position(), q) * btTransform(btQuaternion::getIdentity(), ToBt(com_));
  body_->setWorldTransform(w);
  transform().SetRotation(q);
  syncedRotation_ = transform().rotation();
}

// Velocities are cleared first so that no old motion resumes on waking. Kinematic bodies are left
// out, since their state forbids sleep.
void Rigidbody::Sleep() {
  if (body_ && !kinematic_) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
  }
}
void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}
bool Rigidbody::IsSleeping() const {
  return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace estrada
