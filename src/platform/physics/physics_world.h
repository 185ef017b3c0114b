#pragma once
// The physics of one engine: a Bullet discrete dynamics world stepped exactly once per engine
// fixed step (never with Bullet's own sub-steps, so runs repeat bit for bit).
//
// Per fixed step: FixedUpdate of the components (forces, wheel torques) -> transforms moved by
// code are copied into their bodies -> wheel suspension and tyre forces -> Bullet step ->
// poses written back to the transforms -> trigger pairs compared with the previous step and
// OnTriggerEnter/Stay/Exit delivered to both objects.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
struct btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace estrada {

class Collider;
class Rigidbody;
class WheelCollider;
class Joint;

constexpr int kLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vec3 point;          // world, metres
  Vec3 normal;         // world, unit, facing the ray
  float distance = 0;  // metres from the origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
};

// What Bullet's objects point back to.
struct PhysicsHandle {
  Collider* collider = nullptr;  // a standalone collider; null for a body's compound
  Rigidbody* body = nullptr;     // the body it belongs to (or follows, for a trigger)
  bool trigger = false;
  uint32_t layerBits = 1;  // layers this object is on (a compound: all its colliders' layers)
  uint32_t layerMask = kAllLayers;
};

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The engine's world, created on first use and destroyed with the engine.
  static PhysicsWorld& Of(Engine& engine);
  static PhysicsWorld* Find(const Engine& engine);

  Engine& engine() const { return engine_; }
  // Wheels of kinematic bodies (other players' copies, moved by the network) still feel for
  // the ground, so their drawn wheels sit on it. A process that draws nothing (the dedicated
  // server) turns this off and saves a ray per wheel per step.
  bool kinematicWheelRays = true;
  Vec3 gravity() const { return gravity_; }  // m/s²
  void SetGravity(Vec3 g);

  // Layer collision matrix, symmetric; every pair collides by default.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  uint32_t LayerMask(int layer) const;  // the layers that `layer` collides with

  // Closest hit along the ray within maxDistance (metres). Returns false on no hit.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  // The ray of a wheel: triggers and the wheel's own body are left out; no sync (runs inside
  // the step).
  bool CastIgnoring(Vec3 origin, Vec3 direction, float length, uint32_t layerMask,
                    const Rigidbody* ignore, RaycastHit* hit);

  // Number of currently overlapping trigger pairs (tests and diagnostics).
  size_t triggerPairCount() const { return pairs_.size(); }
  // Bodies and standalone colliders now in the Bullet world (tests and diagnostics).
  int collisionObjectCount() const;
  btDiscreteDynamicsWorld* bullet() const { return world_.get(); }
  long long stepCount() const { return steps_; }

  // Subsystem hooks.
  void FixedStep(float dt) override;
  void AfterFixedStep(float dt) override;

  // Called by the components.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c, bool notify);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void MarkDirty(Rigidbody* b);
  void MarkStructureDirty() { structureDirty_ = true; }
  // Brings Bullet up to date with the scene: attachments, compounds, teleports, layers.
  void Sync();
  uint64_t NextId() { return ++nextId_; }
  float fixedDeltaTime() const;

 private:
  struct Pair {
    uint64_t a = 0, b = 0;  // collider ids, a < b
    Ref<Collider> ca, cb;
    bool delivered = false;  // OnTriggerEnter has gone out
  };
  enum class Event { Enter, Stay, Exit };

  bool Cast(Vec3 origin, Vec3 dir, float len, uint32_t layerMask, bool triggers,
            const Rigidbody* ignore, RaycastHit* hit);
  void Resolve();
  void Attach(Collider* c, Rigidbody* owner, bool asChild);
  void Detach(Collider* c);
  void RebuildBody(Rigidbody* b);
  void AddToBullet(btCollisionObject* o, bool rigid);
  void RemoveFromBullet(btCollisionObject* o, bool rigid);
  void SyncPoses();
  void WriteBack();
  void UpdateTriggers();
  void ClampFastBodies();
  void Deliver(Event e, Collider* self, Collider* other);
  void DeliverPair(Event e, Collider* a, Collider* b);
  void UpdateHandleLayers(Rigidbody* b);
  void ReAddEverything();
  Rigidbody* FindOwner(Collider* c) const;

  Engine& engine_;
  Vec3 gravity_{0, -9.81f, 0};
  std::array<uint32_t, kLayerCount> matrix_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<Collider*> colliders_;  // registration order
  // The standalone colliders whose pose each step reads, in registration order: all but the
  // static ones already read once. Rebuilt after a change of the world's structure.
  const std::vector<Collider*>& Posed();
  std::vector<Collider*> posed_;
  bool posedDirty_ = true;
  unsigned long long layerChangesSeen_ = ~0ull;  // the engine's count at the last layer check
  std::vector<Rigidbody*> bodies_;
  std::vector<WheelCollider*> wheels_;
  std::vector<Joint*> joints_;
  std::vector<Pair> pairs_;  // sorted by (a, b)
  bool structureDirty_ = false;
  bool refilter_ = false;
  uint64_t nextId_ = 0;
  long long steps_ = 0;
};

// Shorthand on the current engine.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit,
             float maxDistance = std::numeric_limits<float>::infinity(),
             uint32_t layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

}  // namespace estrada
