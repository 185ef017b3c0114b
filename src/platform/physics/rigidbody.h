#pragma once
// A dynamic or kinematic rigid body. Its colliders are those on its object and on children that
// have no Rigidbody of their own. The object's transform follows the body after every physics
// step; moving the transform from code teleports the body (its velocity is kept).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.h"

class btRigidBody;
class btCompoundShape;

namespace estrada {

class Collider;
class PhysicsWorld;
class WheelCollider;
class Joint;
struct PhysicsHandle;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Freeze flags, world axes.
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }  // kg
  void SetMass(float kg);
  bool isKinematic() const { return kinematic_; }
  // Kinematic bodies keep their pose and ignore forces; code and joints move them.
  void SetKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  float drag() const { return drag_; }  // 1/s, linear damping
  void SetDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }  // 1/s
  void SetAngularDrag(float perSecond);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t freezeFlags);

  // Centre of mass in the object's local space, metres. Defaults to the volume-weighted centre
  // of the colliders until set.
  Vec3 centerOfMass() const { return com_; }
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  Vec3 velocity() const;  // m/s
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // rad/s
  void SetAngularVelocity(Vec3 w);
  Vec3 GetPointVelocity(Vec3 worldPoint) const;
  Vec3 position() const;  // the object's pose as the physics sees it
  Quat rotation() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);  // N (or per mode)
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);  // N·m
  // Kinematic moves that sweep (dynamic bodies in the way are pushed), unlike a teleport.
  void MovePosition(Vec3 world);
  void MoveRotation(Quat world);

  // The collider behind a child index of the body's compound (contacts and rays report it).
  Collider* ChildCollider(int index) const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class WheelCollider;
  friend class Joint;
  void ApplyMassProps();
  void ApplyDamping();
  void ApplyFactors();
  bool InWorld() const { return world_ != nullptr && body_ != nullptr; }

  PhysicsWorld* world_ = nullptr;
  uint64_t id_ = 0;
  float mass_ = 1;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  uint32_t constraints_ = kFreezeNone;
  Vec3 com_{};
  bool customCom_ = false;
  bool dirty_ = true;  // compound must be rebuilt
  bool added_ = false;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<PhysicsHandle> handle_;
  std::vector<Collider*> children_;  // in compound order
  std::vector<WheelCollider*> wheels_;
  std::vector<Joint*> joints_;
  Vec3 syncedPosition_{};
  Quat syncedRotation_{};
  int syncedLayer_ = 0;
  float sweepRadius_ = 0;  // metres; 0: never swept
  Vec3 stepStart_{};       // centre of mass before the step
};

}  // namespace estrada
