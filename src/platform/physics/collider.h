#pragma once
// Collision volumes. A collider on an object (or below one) that carries a Rigidbody moves with
// that body and becomes part of its compound shape; any other collider is static. A trigger
// collider produces no contacts, only OnTriggerEnter/Stay/Exit on the components of both objects.
#include <cstdint>
#include <memory>

#include "platform/engine/mesh.h"
#include "platform/engine/object.h"

class btCollisionShape;
class btCollisionObject;
class btStridingMeshInterface;

namespace estrada {

class PhysicsWorld;
class Rigidbody;
struct PhysicsHandle;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  // Shape offset in the object's local space, metres.
  Vec3 center{};

  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The object's tag and layer: trigger handlers decide by the other collider's tag.
  const std::string& tag() const;
  int layer() const;

  // Shape fields (size, radius, isTrigger, ...) are read when the collider enters the world;
  // after changing them at run time, call Refresh.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The shape in the object's local space without `center`, scaled by the object's scale.
  virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const = 0;
  // Volume in cubic metres, for the default centre of mass.
  virtual float Volume(Vec3 scale) const = 0;
  bool inWorld() const { return world_ != nullptr; }
  void LeaveWorld();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  PhysicsWorld* world_ = nullptr;
  uint64_t id_ = 0;
  Rigidbody* owner_ = nullptr;
  bool inCompound_ = false;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // standalone: static, or a trigger
  std::unique_ptr<PhysicsHandle> handle_;
  Vec3 syncedPosition_{};
  Quat syncedRotation_{};
  int syncedLayer_ = 0;
  bool poseSynced_ = false;  // the pose was read at least once (static objects: only once)
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // metres

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // metres

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

// Capsule along the object's local y axis (the only direction the game uses).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // metres
  float height = 2;     // metres, end to end

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

// Triangle mesh: ground, roads, buildings. Static unless `convex`, in which case the hull of
// its vertices is used and it may move with a body.
class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;
  std::shared_ptr<const Mesh> sharedMesh;
  bool convex = false;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  mutable std::unique_ptr<btStridingMeshInterface> triangles_;
  mutable std::shared_ptr<const Mesh> heldMesh_;  // the arrays Bullet reads stay alive
};

}  // namespace estrada
