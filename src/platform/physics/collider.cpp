/*
 * Turns a collider's fields and its object's scale into a Bullet shape, and moves the collider in
 * and out of the physics world. Enabling hands it to PhysicsWorld; disabling, refreshing and
 * destruction take it out, and do nothing while world_ is null. The box, sphere, capsule and mesh
 * kinds each supply a volume and a shape, or null when their data cannot make one.
 */
#include "platform/physics/collider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace estrada {

namespace {
constexpr float kPi = 3.14159265f;
float MaxComponent(Vec3 v) {
  return std::max({v.x, v.y, v.z});
}
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
  // Engine teardown frees objects without callbacks: leave the world quietly.
  if (world_) world_->RemoveCollider(this, false);
}

void Collider::LeaveWorld() {
  if (world_) world_->RemoveCollider(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  return owner_;
}
const std::string& Collider::tag() const {
  return gameObject()->tag;
}
int Collider::layer() const {
  return gameObject()->layer;
}

void Collider::OnEnable() {
  PhysicsWorld::Of(gameObject()->engine()).AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this, true);
}

void Collider::Refresh() {
  if (!world_) return;
  // Kept in a local so the second call does not depend on what removal leaves in world_.
  PhysicsWorld* w = world_;
  w->RemoveCollider(this, true);
  w->AddCollider(this);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vec3 scale) const {
  // Bullet takes half extents: size (2, 0.02, -4) at scale 1 gives (1, 0.01, 2), and the margin
  // below becomes 0.005.
  Vec3 half = Abs(Scale(size, scale)) * 0.5f;
  if (!Finite(half)) {
    Log::Error("BoxCollider '" + name() + "' has a size that is not a number");
    return nullptr;
  }
  auto s = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet's margin sits inside the box; thin boxes need a thinner one.
  s->setMargin(std::min(0.04f, std::max(0.001f, std::min({half.x, half.y, half.z}) * 0.5f)));
  return s;
}
float BoxCollider::Volume(Vec3 scale) const {
  Vec3 s = Abs(Scale(size, scale));
  return s.x * s.y * s.z;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vec3 scale) const {
  float r = std::fabs(radius) * MaxComponent(scale);
  if (!std::isfinite(r)) {
    Log::Error("SphereCollider '" + name() + "' has a radius that is not a number");
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}
float SphereCollider::Volume(Vec3 scale) const {
  float r = std::fabs(radius) * MaxComponent(scale);
  return 4.0f / 3.0f * kPi * r * r * r;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vec3 scale) const {
  float r = std::fabs(radius) * std::max(scale.x, scale.z);
  float h = std::fabs(height) * scale.y;
  // Bullet wants the distance between the cap centres, not end to end: radius 0.5 and height 2
  // leave 1. A height below twice the radius leaves 0, a sphere.
  float cylinder = std::max(0.0f, h - 2 * r);
  // Tests h rather than cylinder, because std::max(0, NaN) yields 0 and would hide a bad height.
  if (!std::isfinite(r) || !std::isfinite(h)) {
    Log::Error("CapsuleCollider '" + name() + "' has a size that is not a number");
    return nullptr;
  }
  return std::make_unique<btCapsuleShape>(r, cylinder);
}
float CapsuleCollider::Volume(Vec3 scale) const {
  float r = std::fabs(radius) * std::max(scale.x, scale.z);
  float cylinder = std::max(0.0f, std::fabs(height) * scale.y - 2 * r);
  return kPi * r * r * (cylinder + 4.0f / 3.0f * r);
}

MeshCollider::MeshCollider() = default;
// This class's members are destroyed before the base destructor runs, so leaving the world there
// would come too late.
MeshCollider::~MeshCollider() {
  // The shape refers to the triangle arrays: it must go first.
  LeaveWorld();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vec3 scale) const {
  const Mesh* m = sharedMesh.get();
  if (!m || m->positions.empty() || m->indices.size() < 3) {
    Log::Warning("MeshCollider '" + name() + "' has no mesh");
    return nullptr;
  }
  // Bullet follows these indices without a range check; an index equal to the vertex count is
  // already outside.
  for (uint32_t i : m->indices) {
    if (i >= m->positions.size()) {
      Log::Error("MeshCollider '" + name() + "': triangle index out of range, mesh ignored");
      return nullptr;
    }
  }
  if (convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    // false puts off the bounds update, done once below. The hull copies its points and needs no
    // hold on the mesh.
    for (const Vec3& p : m->positions) hull->addPoint(ToBt(Scale(p, scale)), false);
    hull->recalcLocalAabb();
    return hull;
  }
  // The triangle shape reads these arrays in place, so they must outlive it even if sharedMesh is
  // reassigned.
  heldMesh_ = sharedMesh;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(m->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(uint32_t);
  part.m_numVertices = static_cast<int>(m->positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(m->positions.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  auto array = std::make_unique<btTriangleIndexVertexArray>();
  array->addIndexedMesh(part, PHY_INTEGER);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
  if (scale != Vec3::one()) shape->setLocalScaling(ToBt(scale));
  // The shape holds a raw pointer to the array, whose address survives this move. The previous
  // array is freed here, so no earlier shape may still be using it.
  triangles_ = std::move(array);
  return shape;
}

// Uses the bounding box, whatever part of it the mesh fills: bounds of 2 by 3 by 4 give 24.
float MeshCollider::Volume(Vec3 scale) const {
  if (!sharedMesh) return 0;
  Vec3 mn, mx;
  sharedMesh->Bounds(mn, mx);
  Vec3 s = Scale(mx - mn, scale);
  return std::fabs(s.x * s.y * s.z);
}

}  // namespace estrada
