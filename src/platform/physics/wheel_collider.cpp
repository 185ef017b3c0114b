#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace estrada {

namespace {
constexpr float kTwoPi = 6.28318531f;
constexpr int kTyreIterations = 4;
constexpr float kRollingResistance = 0.012f;  // share of the load, a truck tyre on asphalt

float EffectiveMass(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
  btVector3 rxd = rel.cross(dir);
  float k = b.getInvMass() + rxd.dot(b.getInvInertiaTensorWorld() * rxd);
  return k > 1e-12f ? 1.0f / k : 0.0f;
}
}  // namespace

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() {
  if (world_) world_->RemoveWheel(this);
}

void WheelCollider::OnEnable() {
  PhysicsWorld::Of(gameObject()->engine()).AddWheel(this);
}
void WheelCollider::OnDisable() {
  if (world_) world_->RemoveWheel(this);
  grounded_ = false;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
  Transform& t = transform();
  Quat q = t.rotation();
  Vec3 top = t.TransformPoint(center);
  pos = top - (q * Vec3::up()) * extension_;
  rot = q * Quat::AngleAxis(steerAngle, Vec3::up()) * Quat::AngleAxis(spinDegrees_, Vec3::right());
}

void WheelCollider::CastAndSpring(PhysicsWorld& world, float dt) {
  Rigidbody& rb = *owner_;
  btRigidBody& body = *rb.body_;
  Transform& t = transform();
  Quat q = t.rotation();
  Vec3 up = q * Vec3::up();
  Vec3 top = t.TransformPoint(center);
  float travel = std::max(0.0f, suspensionDistance);
  float r = std::max(0.01f, radius);
  normalImpulse_ = 0;
  forwardImpulse_ = sideImpulse_ = brakeImpulse_ = 0;

  RaycastHit ray;
  int layer = std::clamp<int>(gameObject()->layer, 0, kLayerCount - 1);
  grounded_ = world.CastIgnoring(top, -up, travel + r, world.LayerMask(layer), &rb, &ray);
  if (!grounded_) {
    extension_ = travel;
    compression_ = 0;
    return;
  }
  float reach = ray.distance - r;  // suspension top to wheel centre
  extension_ = std::clamp(reach, 0.0f, travel);
  compression_ = travel > 0 ? 1.0f - extension_ / travel : 1.0f;

  btVector3 contact = ToBt(ray.point);
  btVector3 rel = contact - body.getCenterOfMassPosition();
  float closing = -body.getVelocityInLocalPoint(rel).dot(ToBt(up));  // m/s, compressing > 0
  float force = suspensionSpring.spring * (travel - extension_) + suspensionSpring.damper * closing;
  // Bottomed out: the bump stop pushes back hard, in proportion to how far past it the wheel is.
  if (reach < 0) force += suspensionSpring.spring * 10.0f * -reach;
  force = std::max(0.0f, force);
  if (!std::isfinite(force)) force = 0;

  Vec3 n = ray.normal;
  hit_.point = ray.point;
  hit_.normal = n;
  hit_.force = force;
  hit_.collider = ray.collider;
  normalImpulse_ = force * dt;
  if (!rb.kinematic_ && normalImpulse_ > 0) body.applyImpulse(ToBt(n * normalImpulse_), rel);

  // Rolling and side directions on the ground plane.
  Vec3 fwd = Quat::AngleAxis(steerAngle, up) * (q * Vec3::forward());
  fwd = (fwd - n * Dot(fwd, n)).normalized();
  Vec3 side = Cross(n, fwd).normalized();
  fwd_ = fwd;
  side_ = side;
  hit_.forwardDir = fwd;
  hit_.sidewaysDir = side;
  float lift = std::clamp(forceAppPointDistance, 0.0f, r + extension_);
  forceOrigin_ = ray.point + n * lift;
}

void WheelCollider::SolveTyres(Rigidbody& rb, PhysicsWorld& world, float dt) {
  btRigidBody& body = *rb.body_;
  bool any = false;
  for (WheelCollider* w : rb.wheels_) {
    if (w->grounded_ && w->isActiveAndEnabled()) any = true;
    if (w->motorTorque != 0) body.activate(true);
  }
  if (!any) return;
  // Forces are solved against the velocity this step will have under gravity, so a braked
  // vehicle on a slope stands still instead of creeping down one step at a time.
  btVector3 gravityStep = rb.useGravity_ ? ToBt(world.gravity() * dt) : btVector3(0, 0, 0);
  for (int iter = 0; iter < kTyreIterations; ++iter) {
    for (WheelCollider* w : rb.wheels_) {
      if (!w->grounded_ || !w->isActiveAndEnabled() || w->normalImpulse_ <= 0) continue;
      float r = std::max(0.01f, w->radius);
      btVector3 rel = ToBt(w->forceOrigin_) - body.getCenterOfMassPosition();
      btVector3 v = body.getVelocityInLocalPoint(rel) + gravityStep;
      btVector3 fwd = ToBt(w->fwd_), sideDir = ToBt(w->side_);
      float vf = v.dot(fwd), vs = v.dot(sideDir);
      float mf = EffectiveMass(body, rel, fwd), ms = EffectiveMass(body, rel, sideDir);
      float n = w->normalImpulse_;

      // Side grip: cancel the sideways slide.
      float side = w->sideImpulse_ - vs * ms;
      // Rolling: drive pushes, brakes and rolling resistance hold up to their torque.
      float drive = std::isfinite(w->motorTorque) ? w->motorTorque / r * dt : 0;
      float hold = std::max(0.0f, w->brakeTorque) / r * dt + kRollingResistance * n;
      float brake = std::clamp(w->brakeImpulse_ - vf * mf, -hold, hold);
      w->brakeImpulse_ = brake;
      float forward = drive + brake;
      // Friction circle: a tyre cannot push harder than its grip in any direction.
      float gripF = std::max(0.0f, w->forwardFriction) * n;
      float gripS = std::max(0.0f, w->sidewaysFriction) * n;
      float ef = gripF > 0 ? forward / gripF : 0, es = gripS > 0 ? side / gripS : 0;
      float e = std::sqrt(ef * ef + es * es);
      if (e > 1) {
        forward /= e;
        side /= e;
      }
      if (gripF <= 0) forward = 0;
      if (gripS <= 0) side = 0;
      float df = forward - w->forwardImpulse_, ds = side - w->sideImpulse_;
      w->forwardImpulse_ = forward;
      w->sideImpulse_ = side;
      body.applyImpulse(fwd * df + sideDir * ds, rel);
      w->hit_.forwardSlip = e > 1 ? vf : 0;
      w->hit_.sidewaysSlip = e > 1 ? vs : 0;
    }
  }
}

void WheelCollider::Spin(float dt) {
  float r = std::max(0.01f, radius);
  if (grounded_ && owner_ && owner_->body_) {
    btRigidBody& body = *owner_->body_;
    btVector3 rel = ToBt(hit_.point) - body.getCenterOfMassPosition();
    float vf = body.getVelocityInLocalPoint(rel).dot(ToBt(fwd_));
    rpm_ = vf / (kTwoPi * r) * 60.0f;
  } else {
    // In the air: the motor spins it up, the brake and bearings slow it.
    float inertia = std::max(1.0f, 0.5f * mass * r * r);
    float omega = rpm_ / 60.0f * kTwoPi;
    omega += motorTorque / inertia * dt;
    float slow = (std::max(0.0f, brakeTorque) + 5.0f) / inertia * dt;
    omega = std::fabs(omega) <= slow ? 0 : omega - std::copysign(slow, omega);
    rpm_ = omega / kTwoPi * 60.0f;
  }
  if (!std::isfinite(rpm_)) rpm_ = 0;
  spinDegrees_ = std::fmod(spinDegrees_ + rpm_ / 60.0f * 360.0f * dt, 360.0f);
}

}  // namespace estrada
