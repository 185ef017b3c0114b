/*
 * Runs one Bullet dynamics world per engine and keeps it matched with the scene's transforms in
 * both directions. Registration mostly raises flags, and Sync settles them in a fixed order:
 * collider ownership, body rebuilds, layer filtering, joints, poses. A collider either becomes a
 * child shape in its body's compound or stands alone as a Bullet object of its own; the
 * PhysicsHandle behind each object leads filters, rays and contacts back to the components.
 * AfterFixedStep solves wheels, steps Bullet, holds back fast bodies, writes poses to the
 * transforms and turns contacts into trigger events. Raycast calls Sync first, while wheel rays
 * run inside the step and rely on the Sync already made.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <utility>

#include "platform/engine/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace estrada {

namespace {

PhysicsHandle* HandleOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsHandle*>(o->getUserPointer()) : nullptr;
}

// A trigger that follows a dynamic body does not count as dynamic itself, since it pushes nothing.
bool IsDynamic(const PhysicsHandle& h) {
  return h.body && !h.body->isKinematic() && !h.trigger;
}

// Both sides must accept each other's layers. A compound carries the union of its colliders'
// layers, so it passes as a whole as soon as one of its layers is accepted.
bool PairWanted(const PhysicsHandle& a, const PhysicsHandle& b) {
  if (!(a.layerBits & b.layerMask) || !(b.layerBits & a.layerMask)) return false;
  // A trigger or obstacle that follows a body must not meet that body's own compound.
  if (a.body && a.body == b.body) return false;
  // Two solids need a dynamic partner: static against kinematic has nothing to resolve, so no pair
  // is kept.
  if (!a.trigger && !b.trigger) return IsDynamic(a) || IsDynamic(b);
  // Trigger volumes report bodies only: two static volumes never meet.
  return a.body != nullptr || b.body != nullptr;
}

// Takes the place of Bullet's group and mask test whenever a broadphase pair is about to be made.
// An object without a handle pairs with everything.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* h0 = HandleOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* h1 = HandleOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!h0 || !h1) return true;
    return PairWanted(*h0, *h1);
  }
};

// The world of each live engine. The owner component below lives on a hidden persistent object,
// so the world goes away with its engine whatever order the objects are freed in.
std::vector<std::pair<const Engine*, std::unique_ptr<PhysicsWorld>>>& Registry() {
  static std::vector<std::pair<const Engine*, std::unique_ptr<PhysicsWorld>>> r;
  return r;
}

class PhysicsWorldOwner : public Component {
 public:
  explicit PhysicsWorldOwner(Engine* e) : engine_(e) {}
  // The entry leaves the registry before the world dies, so Find no longer returns a world that is
  // being torn down. The local pointer keeps it alive until the engine has dropped its subsystem
  // pointer.
  ~PhysicsWorldOwner() override {
    auto& r = Registry();
    auto it = std::find_if(r.begin(), r.end(), [this](auto& p) { return p.first == engine_; });
    if (it == r.end()) return;
    std::unique_ptr<PhysicsWorld> world = std::move(it->second);
    r.erase(it);
    engine_->RemoveSubsystem(world.get());
  }

 private:
  Engine* engine_;
};

constexpr float kMaxRayLength = 100000;  // metres: an "infinite" ray stays finite for Bullet

}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

// The Bullet world holds raw pointers to the four parts built before it. The members are declared
// in the same order, so the world is freed before its parts.
PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  matrix_.fill(kAllLayers);
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Bounds are refreshed for awake bodies only; whatever code moves is refreshed where it is
  // moved (SyncPoses). Thousands of sleeping static walls then cost nothing per step.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<LayerFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world while the engine frees its objects: cut them loose.
  for (Joint* j : joints_) {
    // Joints go first, because a Bullet constraint refers to its bodies and must be gone before
    // they leave the world.
    j->Unmake(*this);
    j->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    if (c->object_) world_->removeCollisionObject(c->object_.get());
    c->world_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    if (b->added_) world_->removeRigidBody(b->body_.get());
    b->added_ = false;
    b->world_ = nullptr;
  }
  for (WheelCollider* w : wheels_) w->world_ = nullptr;
}

// The world is registered before the holder object is created, so a call to Of or Find made
// meanwhile gets this world and not a second one. The raw pointer stays valid when the registry
// grows, as only the owning pointers move.
PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (PhysicsWorld* w = Find(engine)) return *w;
  auto world = std::make_unique<PhysicsWorld>(engine);
  PhysicsWorld* raw = world.get();
  Registry().emplace_back(&engine, std::move(world));
  engine.AddSubsystem(raw);
  GameObject* holder = engine.CreateObject("PhysicsWorld");
  engine.DontDestroyOnLoad(holder);
  holder->AddComponent<PhysicsWorldOwner>(&engine);
  return *raw;
}

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) {
  for (auto& [e, w] : Registry())
    if (e == &engine) return w.get();
  return nullptr;
}

int PhysicsWorld::collisionObjectCount() const {
  return world_->getNumCollisionObjects();
}

float PhysicsWorld::fixedDeltaTime() const {
  return engine_.time().fixedDeltaTime;
}

// Bullet stores gravity in each body, so bodies already added that use it are given the new value
// here. A dynamic body added later takes it from the Bullet world.
void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (Rigidbody* b : bodies_)
    if (b->added_ && b->useGravity_) b->body_->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Error("IgnoreLayerCollision: layer out of range");
    return;
  }
  // The matrix stays symmetric because both rows are written. Ignoring layers 3 and 8 clears bit 8
  // in row 3 and bit 3 in row 8.
  uint32_t ba = 1u << a, bb = 1u << b;
  if (ignore) {
    matrix_[a] &= ~bb;
    matrix_[b] &= ~ba;
  } else {
    matrix_[a] |= bb;
    matrix_[b] |= ba;
  }
  // Bullet asks the filter only when a pair is made, so existing pairs keep the old answer until
  // the objects are added again. The flag leaves that to the next Sync, where many changes cost
  // one pass.
  refilter_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // An out-of-range layer reads as not ignored here, while LayerMask gives it an empty mask.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (matrix_[a] & (1u << b)) == 0;
}

uint32_t PhysicsWorld::LayerMask(int layer) const {
  return layer >= 0 && layer < kLayerCount ? matrix_[layer] : 0;
}

// ---------- registration ----------

void PhysicsWorld::AddCollider(Collider* c) {
  c->world_ = this;
  // Each registration gets a fresh, larger id, so a collider that leaves and comes back cannot
  // match its old trigger pairs.
  c->id_ = NextId();
  colliders_.push_back(c);
  structureDirty_ = true;
  posedDirty_ = true;
}

// Detach runs before the world pointer is cleared, and the collider's id stays in place to find
// its pairs. With notify false the pairs are dropped silently.
void PhysicsWorld::RemoveCollider(Collider* c, bool notify) {
  std::erase(colliders_, c);
  posedDirty_ = true;
  Detach(c);
  c->world_ = nullptr;
  // Leaving the world ends its trigger contacts at once, while the collider still exists.
  std::vector<Pair> ended;
  std::erase_if(pairs_, [&](Pair& p) {
    if (p.a != c->id_ && p.b != c->id_) return false;
    ended.push_back(p);
    return true;
  });
  if (!notify) return;
  // An Exit goes out only where an Enter did, and only while both colliders still exist.
  for (Pair& p : ended)
    if (p.delivered && p.ca && p.cb) DeliverPair(Event::Exit, p.ca.get(), p.cb.get());
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  b->world_ = this;
  b->id_ = NextId();
  bodies_.push_back(b);
  b->dirty_ = true;
  structureDirty_ = true;
}

// Undoes everything that points at the body, from joints to wheels, before it leaves Bullet. The
// colliders stay registered, and the structure flag makes the next Sync find them a new owner.
void PhysicsWorld::RemoveBody(Rigidbody* b) {
  // Joints on this body lose their constraint but stay registered and dirty, so Sync tries to make
  // them again.
  for (Joint* j : joints_)
    if (j->madeA_ == b || j->madeB_ == b) {
      j->Unmake(*this);
      j->dirty_ = true;
    }
  std::erase(bodies_, b);
  // Its colliders become static (or move to a body further up) at the next sync.
  for (Collider* c : b->children_) {
    // The compound holds raw shape pointers, so each shape is taken out before it is freed.
    if (c->shape_ && b->compound_) b->compound_->removeChildShape(c->shape_.get());
    c->inCompound_ = false;
    c->owner_ = nullptr;
    c->shape_.reset();
  }
  b->children_.clear();
  // The compound children had their owner cleared above, so this catches the standalone followers:
  // triggers and concave obstacles. Their handles still name this body.
  for (Collider* c : colliders_)
    if (c->owner_ == b) Detach(c);
  for (WheelCollider* w : wheels_)
    if (w->owner_ == b) w->owner_ = nullptr;
  b->wheels_.clear();
  if (b->added_) RemoveFromBullet(b->body_.get(), true);
  b->added_ = false;
  b->world_ = nullptr;
  structureDirty_ = true;
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
  w->world_ = this;
  w->id_ = NextId();
  wheels_.push_back(w);
  structureDirty_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
  std::erase(wheels_, w);
  if (w->owner_) std::erase(w->owner_->wheels_, w);
  w->owner_ = nullptr;
  w->world_ = nullptr;
}

void PhysicsWorld::AddJoint(Joint* j) {
  j->world_ = this;
  joints_.push_back(j);
  j->dirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  j->Unmake(*this);
  std::erase(joints_, j);
  j->world_ = nullptr;
}

// Asks for a rebuild of the body and also for a Resolve pass, since Sync looks at ownership before
// it rebuilds.
void PhysicsWorld::MarkDirty(Rigidbody* b) {
  b->dirty_ = true;
  structureDirty_ = true;
}

// Walks from the collider's own object up to the root and takes the nearest body registered here.
// A body that is not in this world is passed over, so one further up can own the collider.
Rigidbody* PhysicsWorld::FindOwner(Collider* c) const {
  for (Transform* t = &c->transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->world_ == this) return rb;
    }
  }
  return nullptr;
}

// ---------- structure ----------

void PhysicsWorld::Resolve() {
  // Cleared before the loops, since Attach and Detach may raise it again through MarkDirty. The
  // next Sync then makes one more pass, in which colliders that already match are skipped.
  structureDirty_ = false;
  for (Collider* c : colliders_) {
    Rigidbody* owner = FindOwner(c);
    // A trigger stays out of the compound: the no-response flag belongs to a whole Bullet object
    // and would make the body's solid shapes pass through things too.
    bool asChild = owner && !c->isTrigger;
    // Skips a collider whose owner and form are unchanged. One without a shape is tried again on
    // each pass.
    if (c->owner_ == owner && c->inCompound_ == asChild && c->shape_) continue;
    Detach(c);
    Attach(c, owner, asChild);
  }
  for (WheelCollider* w : wheels_) {
    Rigidbody* owner = nullptr;
    for (Transform* t = &w->transform(); t && !owner; t = t->parent())
      for (auto& comp : t->gameObject()->components()) {
        auto* rb = dynamic_cast<Rigidbody*>(comp.get());
        if (rb && rb->world_ == this) {
          owner = rb;
          break;
        }
      }
    if (owner == w->owner_) continue;
    if (w->owner_) std::erase(w->owner_->wheels_, w);
    w->owner_ = owner;
    if (owner) {
      auto& list = owner->wheels_;
      // Kept sorted by id, so wheels are solved in registration order however they came to be
      // attached. A repeatable run depends on such a fixed order.
      list.insert(std::upper_bound(list.begin(), list.end(), w,
                                   [](auto* x, auto* y) { return x->id_ < y->id_; }),
                  w);
    }
  }
}

// Expects a collider that has been detached. It ends as a compound child, as a standalone object,
// or with an owner but no shape when MakeShape gives none.
void PhysicsWorld::Attach(Collider* c, Rigidbody* owner, bool asChild) {
  posedDirty_ = true;
  // The scale is taken without sign, so a mirrored object gets a shape of positive size.
  c->shape_ = c->MakeShape(Abs(c->transform().lossyScale()));
  c->owner_ = owner;
  c->syncedLayer_ = c->gameObject()->layer;
  if (!c->shape_) return;  // the collider said why
  if (asChild && c->shape_->isConcave()) {
    Log::Warning("MeshCollider on a moving body must be convex: '" + c->name() +
                 "' is treated as a moving obstacle");
    asChild = false;
  }
  if (asChild) {
    auto& list = owner->children_;
    // The sorted place matters beyond order: RebuildBody adds shapes in this sequence, and the
    // index of a compound child is read back as a place in it.
    list.insert(std::upper_bound(list.begin(), list.end(), c,
                                 [](auto* x, auto* y) { return x->id_ < y->id_; }),
                c);
    c->inCompound_ = true;
    MarkDirty(owner);
    return;
  }
  c->handle_ = std::make_unique<PhysicsHandle>();
  c->handle_->collider = c;
  c->handle_->body = owner;
  c->handle_->trigger = c->isTrigger;
  // The clamp keeps the shift within 32 bits: layer 40 counts as 31 and layer -1 as 0. The
  // unclamped value is kept in syncedLayer_ for comparison.
  int layer = std::clamp<int>(c->gameObject()->layer, 0, kLayerCount - 1);
  c->handle_->layerBits = 1u << layer;
  c->handle_->layerMask = matrix_[layer];
  c->object_ = std::make_unique<btCollisionObject>();
  c->object_->setCollisionShape(c->shape_.get());
  // The handle must be filled and linked before the object is added, because adding can make pairs
  // at once and the filter reads it.
  c->object_->setUserPointer(c->handle_.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Bullet still builds contact manifolds for such an object but applies no forces. UpdateTriggers
  // lives on those manifolds.
  if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c->object_->setCollisionFlags(flags);
  Transform& t = c->transform();
  c->syncedPosition_ = t.position();
  c->syncedRotation_ = t.rotation();
  c->object_->setWorldTransform(MakeBt(t.TransformPoint(c->center), c->syncedRotation_));
  // Static things sleep, as Bullet's own static bodies do: a parked body on them then costs
  // nothing. Pairs with an awake body are still tested.
  if (!owner) c->object_->setActivationState(ISLAND_SLEEPING);
  AddToBullet(c->object_.get(), false);
}

// Takes a collider out of Bullet in either form and does no harm to one that was not attached. The
// object goes before its handle and shape, which it points to, and a child shape leaves the
// compound before it is freed.
void PhysicsWorld::Detach(Collider* c) {
  posedDirty_ = true;
  if (c->inCompound_ && c->owner_) {
    Rigidbody* b = c->owner_;
    if (b->compound_ && c->shape_) b->compound_->removeChildShape(c->shape_.get());
    std::erase(b->children_, c);
    // A body that lost a child needs a new centre of mass and compound, unless it has left this
    // world.
    if (b->world_ == this) MarkDirty(b);
  }
  if (c->object_) {
    RemoveFromBullet(c->object_.get(), false);
    c->object_.reset();
  }
  c->handle_.reset();
  c->shape_.reset();
  c->owner_ = nullptr;
  c->inCompound_ = false;
}

// Group and mask of -1 have all bits set, so Bullet's own filter fields exclude nothing and
// LayerFilter decides.
void PhysicsWorld::AddToBullet(btCollisionObject* o, bool rigid) {
  if (rigid)
    world_->addRigidBody(btRigidBody::upcast(o), -1, -1);
  else
    world_->addCollisionObject(o, -1, -1);
}

void PhysicsWorld::RemoveFromBullet(btCollisionObject* o, bool rigid) {
  if (rigid)
    world_->removeRigidBody(btRigidBody::upcast(o));
  else
    world_->removeCollisionObject(o);
}

// Gives the body's handle the union of its children's layers, or its own layer when it has none.
// Children on layers 3 and 5 give bits 0x28 and a mask of row 3 or row 5. This changes the handle
// only: pairs follow once the body is added to Bullet again.
void PhysicsWorld::UpdateHandleLayers(Rigidbody* b) {
  int own = std::clamp<int>(b->gameObject()->layer, 0, kLayerCount - 1);
  b->syncedLayer_ = b->gameObject()->layer;
  uint32_t bits = b->children_.empty() ? (1u << own) : 0, mask = 0;
  for (Collider* c : b->children_) {
    int l = std::clamp<int>(c->gameObject()->layer, 0, kLayerCount - 1);
    c->syncedLayer_ = c->gameObject()->layer;
    bits |= 1u << l;
  }
  for (int l = 0; l < kLayerCount; ++l)
    if (bits & (1u << l)) mask |= matrix_[l];
  b->handle_->layerBits = bits;
  b->handle_->layerMask = mask;
}

// Builds the compound anew around the centre of mass while the body is out of Bullet, then adds it
// back. Resolve must have run, as the children's shapes are taken as they are.
void PhysicsWorld::RebuildBody(Rigidbody* b) {
  b->dirty_ = false;
  // A constraint would keep frames measured from the old centre of mass, so joints are undone here
  // and made again later in the same Sync.
  for (Joint* j : joints_)
    if (j->madeA_ == b || j->madeB_ == b) {
      j->Unmake(*this);
      j->dirty_ = true;
    }
  if (b->added_) RemoveFromBullet(b->body_.get(), true);
  b->added_ = false;

  Transform& bt = b->transform();
  Vec3 bodyPos = bt.position();
  Quat bodyRot = bt.rotation();
  Quat invRot = bodyRot.inverse();
  struct Child {
    Vec3 pos;
    Quat rot;
    Collider* c;
  };
  std::vector<Child> kids;
  Vec3 weighted{};
  float volume = 0;
  for (Collider* c : b->children_) {
    Transform& ct = c->transform();
    // Pose of the child in the body's frame, without the body's scale; the scale is already in the
    // child's shape.
    Child k{invRot * (ct.TransformPoint(c->center) - bodyPos),
            (invRot * ct.rotation()).normalized(), c};
    // The floor gives a flat or empty shape a small weight, so the total cannot be zero when there
    // are children.
    float v = std::max(c->Volume(Abs(ct.lossyScale())), 1e-6f);
    // Centre of mass by volume: children of volume 1 at x = 0 and volume 3 at x = 4 give 12 / 4 =
    // 3, and their shapes are then placed at x = -3 and x = 1.
    weighted += k.pos * v;
    volume += v;
    kids.push_back(k);
  }
  // The body's origin in Bullet is its centre of mass, so shapes sit relative to it.
  if (!b->customCom_) b->com_ = volume > 0 ? weighted / volume : Vec3{};
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kids.size()));
  // Child index i of the compound is entry i of children_. Contacts and rays hand such an index to
  // ChildCollider.
  for (Child& k : kids) compound->addChildShape(MakeBt(k.pos - b->com_, k.rot), k.c->shape_.get());

  if (!b->handle_) b->handle_ = std::make_unique<PhysicsHandle>();
  b->handle_->body = b;
  if (!b->body_) {
    btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, compound.get());
    b->body_ = std::make_unique<btRigidBody>(info);
    b->body_->setUserPointer(b->handle_.get());
    // Slow trucks must not fall asleep while creeping forward.
    b->body_->setSleepingThresholds(0.05f, 0.05f);
  } else {
    // The Bullet body is kept and only its shape is swapped, so a rebuild does not start it
    // afresh. The old compound is freed after the swap, when nothing uses it any more.
    b->body_->setCollisionShape(compound.get());
  }
  b->compound_ = std::move(compound);
  UpdateHandleLayers(b);

  // Moves from the transform's origin to the centre of mass: the Bullet origin is bodyPos plus the
  // rotated com_. WriteBack does the reverse.
  btTransform world =
      MakeBt(bodyPos, bodyRot) * btTransform(btQuaternion::getIdentity(), ToBt(b->com_));
  b->body_->setWorldTransform(world);
  b->body_->setInterpolationWorldTransform(world);
  // Recording the pose here keeps SyncPoses, later in the same Sync, from taking it for a
  // teleport.
  b->syncedPosition_ = bodyPos;
  b->syncedRotation_ = bodyRot;
  b->ApplyMassProps();
  b->ApplyDamping();
  b->ApplyFactors();
  // Continuous collision for anything that can cover more than half its size in one step:
  // a falling box would otherwise sink deep into (or through) a thin road mesh. Bullet sweeps
  // convex shapes only, and ours are compounds, so the sweep is ours (see ClampFastBodies).
  b->sweepRadius_ = 0;
  if (!kids.empty()) {
    btVector3 mn, mx;
    b->compound_->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    // Works from the thinnest side of the bounds: sides of 2, 1.5 and 6 give a radius of 0.6. A
    // body without shapes keeps 0, which turns the sweep off.
    b->sweepRadius_ = 0.4f * std::max(0.02f, std::min({ext.x(), ext.y(), ext.z()}));
  }
  AddToBullet(b->body_.get(), true);
  b->added_ = true;
  // Adding a dynamic body gives it the world's gravity, so this must come after the add. The other
  // places that add a body again do the same.
  if (!b->useGravity_) b->body_->setGravity(btVector3(0, 0, 0));
}

// Applies a changed layer matrix by taking each object out and putting it back, which drops its
// old pairs. A pair judged while the partner's handle is still old is judged again when the
// partner's turn comes.
void PhysicsWorld::ReAddEverything() {
  refilter_ = false;
  for (Collider* c : colliders_) {
    if (!c->object_) continue;
    int layer = std::clamp<int>(c->gameObject()->layer, 0, kLayerCount - 1);
    c->handle_->layerBits = 1u << layer;
    c->handle_->layerMask = matrix_[layer];
    RemoveFromBullet(c->object_.get(), false);
    AddToBullet(c->object_.get(), false);
  }
  for (Rigidbody* b : bodies_) {
    if (!b->added_) continue;
    UpdateHandleLayers(b);
    RemoveFromBullet(b->body_.get(), true);
    AddToBullet(b->body_.get(), true);
    if (!b->useGravity_) b->body_->setGravity(btVector3(0, 0, 0));
  }
}

// The order matters. Resolve marks bodies dirty, the rebuild gives them shapes and handles,
// re-adding needs those handles, joints need finished bodies, and poses come last. With no flags
// raised, only the joint check and the pose comparison remain.
void PhysicsWorld::Sync() {
  if (structureDirty_) Resolve();
  for (Rigidbody* b : bodies_)
    if (b->dirty_) RebuildBody(b);
  if (refilter_) ReAddEverything();
  for (Joint* j : joints_)
    if (j->dirty_ && !j->broken_) j->Make(*this);
  SyncPoses();
}

const std::vector<Collider*>& PhysicsWorld::Posed() {
  if (!posedDirty_) return posed_;
  posedDirty_ = false;
  posed_.clear();
  // A collider with an owner stays listed because its body moves it. A static one without an owner
  // drops out after its first reading.
  for (Collider* c : colliders_)
    if (c->object_ && (c->owner_ || !(c->poseSynced_ && c->gameObject()->isStatic)))
      posed_.push_back(c);
  return posed_;
}

void PhysicsWorld::SyncPoses() {
  // Layers are looked at again only when some object's layer has changed since the last look.
  const unsigned long long layerChanges = engine_.layerChanges();
  // The stored count starts at the largest value, so the first call normally does a full check.
  const bool layersMoved = layerChanges != layerChangesSeen_;
  layerChangesSeen_ = layerChanges;
  if (layersMoved) {
    for (Collider* c : colliders_) {
      if (!c->object_ || c->gameObject()->layer == c->syncedLayer_) continue;
      int layer = std::clamp<int>(c->gameObject()->layer, 0, kLayerCount - 1);
      c->syncedLayer_ = c->gameObject()->layer;
      c->handle_->layerBits = 1u << layer;
      c->handle_->layerMask = matrix_[layer];
      RemoveFromBullet(c->object_.get(), false);
      AddToBullet(c->object_.get(), false);
    }
  }
  for (Rigidbody* b : bodies_) {
    if (!b->added_) continue;
    Transform& t = b->transform();
    bool relayer = false;
    if (layersMoved) {
      relayer = b->gameObject()->layer != b->syncedLayer_;
      for (Collider* c : b->children_) relayer |= c->gameObject()->layer != c->syncedLayer_;
    }
    if (relayer) {
      UpdateHandleLayers(b);
      // The filter is asked again only for new pairs, so changed layers take effect by removing
      // and adding the body.
      RemoveFromBullet(b->body_.get(), true);
      AddToBullet(b->body_.get(), true);
      if (!b->useGravity_) b->body_->setGravity(btVector3(0, 0, 0));
    }
    Vec3 p = t.position();
    Quat q = t.rotation();
    // An exact comparison works because WriteBack stores what the transform reports. Any
    // difference then comes from code or from a moved parent.
    if (p == b->syncedPosition_ && q == b->syncedRotation_) continue;
    // Moved by code: a teleport. A dynamic body keeps its velocity; a kinematic one gets none.
    btTransform w = MakeBt(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(b->com_));
    b->body_->setWorldTransform(w);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // equal ones keep the jump from becoming a speed.
    b->body_->setInterpolationWorldTransform(w);
    // A sleeping body would otherwise stay asleep at its new place, even in mid-air.
    b->body_->activate(true);
    world_->updateSingleAabb(b->body_.get());
    b->syncedPosition_ = p;
    b->syncedRotation_ = q;
  }
  for (Collider* c : Posed()) {
    // A collider flagged static that has an owner is still listed for AfterFixedStep, but here it
    // is passed over once read.
    if (c->poseSynced_ && c->gameObject()->isStatic) continue;
    c->poseSynced_ = true;
    // Only the flag changes, so the list being walked stays intact and is rebuilt at the next call
    // of Posed.
    if (c->gameObject()->isStatic && !c->owner_) posedDirty_ = true;  // read once: dropped
    Transform& t = c->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p == c->syncedPosition_ && q == c->syncedRotation_) continue;
    c->object_->setWorldTransform(MakeBt(t.TransformPoint(c->center), q));
    world_->updateSingleAabb(c->object_.get());
    c->syncedPosition_ = p;
    c->syncedRotation_ = q;
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : bodies_) {
    // Kinematic bodies are led by their transform, and a sleeping body has not moved.
    if (!b->added_ || b->kinematic_ || !b->body_->isActive()) continue;
    const btTransform& w = b->body_->getWorldTransform();
    Quat q = FromBt(w.getRotation());
    // Takes the centre of mass back out: with com_ at y = -0.5, no rotation and a Bullet origin at
    // y = 2, the transform goes to y = 2.5.
    Vec3 p = FromBt(w.getOrigin()) - q * b->com_;
    Transform& t = b->transform();
    t.SetPosition(p);
    t.SetRotation(q);
    // Keep what the transform reports, so rounding through a parent is not read as a teleport.
    b->syncedPosition_ = t.position();
    b->syncedRotation_ = t.rotation();
  }
}

// ---------- stepping ----------

void PhysicsWorld::FixedStep(float) {
  // Teleports made in Update are in the bodies before FixedUpdate reads them.
  Sync();
}

void PhysicsWorld::AfterFixedStep(float dt) {
  // The second Sync of the step picks up what components changed during FixedUpdate, so wheels and
  // Bullet start from current poses.
  Sync();
  for (Rigidbody* b : bodies_) {
    if (!b->added_ || b->wheels_.empty()) continue;
    if (b->kinematic_ && !kinematicWheelRays) continue;
    // All wheels of a body cast before its tyres are solved, so the tyre solver sees the whole
    // set. A kinematic body stops after the rays, as forces would not move it.
    for (WheelCollider* w : b->wheels_)
      if (w->isActiveAndEnabled()) w->CastAndSpring(*this, dt);
    if (!b->kinematic_) WheelCollider::SolveTyres(*b, *this, dt);
  }
  // Remembers each centre of mass before the step; ClampFastBodies sweeps from there.
  for (Rigidbody* b : bodies_)
    if (b->added_) b->stepStart_ = FromBt(b->body_->getWorldTransform().getOrigin());
  // One fixed step of exactly dt: no sub-steps, no interpolation.
  world_->stepSimulation(dt, 0, dt);
  // Must come before WriteBack, or the transforms would receive the unclamped pose.
  ClampFastBodies();
  ++steps_;
  for (Joint* j : joints_) {
    // Bullet disables a constraint whose breaking limit was exceeded and sends no notice, so
    // breaks are found by looking.
    if (j->constraint_ && !j->constraint_->isEnabled()) {
      Log::Info("Joint '" + j->name() + "' broke");
      j->Break();
    }
  }
  WriteBack();
  for (WheelCollider* w : wheels_) w->Spin(dt);
  // Followers (triggers on moving bodies) and obstacles take their new pose.
  for (Collider* c : Posed()) {
    if (!c->owner_) continue;
    Transform& t = c->transform();
    c->syncedPosition_ = t.position();
    c->syncedRotation_ = t.rotation();
    c->object_->setWorldTransform(MakeBt(t.TransformPoint(c->center), c->syncedRotation_));
  }
  // The contacts read here were found at the start of the Bullet step, before bodies moved, so an
  // overlap that this step's motion creates is reported one step later.
  UpdateTriggers();
}

namespace {
// Sweep test that only stops at solid static or kinematic things, never at the body itself.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
  SweepFilter(const btVector3& from, const btVector3& to, const Rigidbody* self)
      : ClosestConvexResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* h = HandleOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    // An object that follows a dynamic body is passed through too, since its body is not
    // kinematic.
    return h && !h->trigger && h->body != self_ && (!h->body || h->body->isKinematic());
  }
  const Rigidbody* self_;
};
}  // namespace

// Sweeps a sphere from the centre of mass before the step to the one after it, and pulls the body
// back to the first touch. Velocity is left alone, so the body still arrives at the contact with
// its speed.
void PhysicsWorld::ClampFastBodies() {
  for (Rigidbody* b : bodies_) {
    if (!b->added_ || b->kinematic_ || b->sweepRadius_ <= 0) continue;
    btTransform& w = b->body_->getWorldTransform();
    btVector3 from = ToBt(b->stepStart_), to = w.getOrigin();
    float r = b->sweepRadius_;
    // The limit is 1.25 times 0.4, or half the thinnest side: a radius of 0.6 means moves up to
    // 0.75 are not swept. Squares are compared to save the root.
    if ((to - from).length2() <= (1.25f * r) * (1.25f * r)) continue;
    btSphereShape sphere(r);
    SweepFilter cb(from, to, b);
    cb.m_collisionFilterGroup = b->handle_->layerBits;
    cb.m_collisionFilterMask = b->handle_->layerMask;
    world_->convexSweepTest(&sphere, btTransform(w.getRotation(), from),
                            btTransform(w.getRotation(), to), cb);
    if (!cb.hasHit()) continue;
    // Stop where the sweep touched: the contact of the next step takes it from there.
    w.setOrigin(from + (to - from) * cb.m_closestHitFraction);
    b->body_->setInterpolationWorldTransform(w);
  }
}

// Collects the trigger pairs touching now, compares them with the last step's sorted list, then
// delivers Exit, Enter and Stay in that order. Sorting by id makes the order of events independent
// of Bullet's manifold order.
void PhysicsWorld::UpdateTriggers() {
  std::vector<Pair> now;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    PhysicsHandle* h0 = HandleOf(m->getBody0());
    PhysicsHandle* h1 = HandleOf(m->getBody1());
    if (!h0 || !h1 || !(h0->trigger || h1->trigger)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet also keeps contact points for shapes that are near but still apart. Only a negative
      // distance is a real overlap.
      if (pt.getDistance() >= 0) continue;
      // A handle without a collider belongs to a compound, so the contact's child index picks the
      // collider.
      Collider* c0 = h0->collider ? h0->collider : h0->body->ChildCollider(pt.m_index0);
      Collider* c1 = h1->collider ? h1->collider : h1->body->ChildCollider(pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Smaller id first, so the same two colliders give the same key whichever way round Bullet
      // lists them.
      if (c0->id_ > c1->id_) std::swap(c0, c1);
      now.push_back(Pair{c0->id_, c1->id_, c0, c1, false});
    }
  }
  auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
  auto same = [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; };
  std::sort(now.begin(), now.end(), less);
  // One overlap can have several contact points, which would otherwise count as several pairs.
  now.erase(std::unique(now.begin(), now.end(), same), now.end());

  std::vector<Pair> enters, stays, exits;
  size_t i = 0, j = 0;
  // Merges two sorted lists. With old pairs (1,4) and (2,3) and new pairs (2,3) and (2,7), (1,4)
  // exits, (2,3) stays and (2,7) enters, provided the old ones had been delivered.
  while (i < pairs_.size() || j < now.size()) {
    if (j == now.size() || (i < pairs_.size() && less(pairs_[i], now[j]))) {
      if (pairs_[i].delivered) exits.push_back(pairs_[i]);
      ++i;
    } else if (i == pairs_.size() || less(now[j], pairs_[i])) {
      enters.push_back(now[j]);
      ++j;
    } else {
      // A pair that overlapped before but whose Enter was not sent is offered as an Enter again.
      now[j].delivered = pairs_[i].delivered;
      if (now[j].delivered)
        stays.push_back(now[j]);
      else
        enters.push_back(now[j]);
      ++i;
      ++j;
    }
  }
  // The new list is in place before any handler runs, so RemoveCollider called from a handler
  // works on current pairs.
  pairs_ = std::move(now);

  // Handlers may switch colliders off; such a collider's exit goes out when it leaves the
  // world, and events still pending for it are dropped.
  auto find = [this, &less](const Pair& p) -> Pair* {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), p, less);
    return it != pairs_.end() && it->a == p.a && it->b == p.b ? &*it : nullptr;
  };
  for (Pair& p : exits)
    if (p.ca && p.cb) DeliverPair(Event::Exit, p.ca.get(), p.cb.get());
  for (Pair& p : enters) {
    Pair* live = find(p);
    if (!live || live->delivered || !p.ca || !p.cb) continue;
    // Set before delivery: if the handler switches a collider off, RemoveCollider sees the Enter
    // as sent and sends the Exit.
    live->delivered = true;
    DeliverPair(Event::Enter, p.ca.get(), p.cb.get());
  }
  for (Pair& p : stays) {
    Pair* live = find(p);
    if (!live || !live->delivered || !p.ca || !p.cb) continue;
    DeliverPair(Event::Stay, p.ca.get(), p.cb.get());
  }
}

// Each collider hears about the other. The references turn null if a handler destroys one, and the
// second half is then dropped.
void PhysicsWorld::DeliverPair(Event e, Collider* a, Collider* b) {
  Ref<Collider> ra(a), rb(b);
  Deliver(e, a, b);
  if (ra && rb) Deliver(e, rb.get(), ra.get());
}

void PhysicsWorld::Deliver(Event e, Collider* self, Collider* other) {
  // The collider's own object hears it, and so does the object of the body it moves with.
  GameObject* targets[2] = {self->gameObject(), nullptr};
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0])
    targets[1] = rb->gameObject();
  Ref<Collider> otherRef(other);
  for (GameObject* go : targets) {
    if (!go || go->destroyed() || !go->activeInHierarchy()) continue;
    Ref<GameObject> goRef(go);
    // Goes by index and reads the size each time, since a handler may add components or destroy
    // the object. The reference is tested before the object is touched again.
    for (size_t i = 0; goRef && i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (!c->isActiveAndEnabled() || !otherRef) continue;
      switch (e) {
        case Event::Enter:
          c->OnTriggerEnter(otherRef.get());
          break;
        case Event::Stay:
          c->OnTriggerStay(otherRef.get());
          break;
        case Event::Exit:
          c->OnTriggerExit(otherRef.get());
          break;
      }
    }
  }
}

// ---------- queries ----------

namespace {
// Filters twice: by object before the shape test, then by child collider at the hit, since a
// compound's layer bits are only a union. It also remembers which collider was closest.
struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
  RayFilter(const btVector3& from, const btVector3& to, uint32_t mask, bool hitTriggers,
            const Rigidbody* ignore)
      : ClosestRayResultCallback(from, to), mask_(mask), triggers_(hitTriggers), ignore_(ignore) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* h = HandleOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!h) return false;
    if (h->trigger && !triggers_) return false;
    if (ignore_ && h->body == ignore_) return false;
    return (h->layerBits & mask_) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    auto* h = HandleOf(r.m_collisionObject);
    Collider* c = h->collider;
    if (!c && h->body) {
      // For a compound, Bullet puts the child's index in the triangle index field. Without shape
      // information the first child is assumed.
      int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      c = h->body->ChildCollider(index);
      if (c && !((1u << std::clamp(c->layer(), 0, kLayerCount - 1)) & mask_))
        return m_closestHitFraction;
    }
    if (!c) return m_closestHitFraction;
    // Bullet reports only hits no farther than the closest so far, so the last one stored belongs
    // to the final hit point.
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }

  Collider* hitCollider = nullptr;
  uint32_t mask_;
  bool triggers_;
  const Rigidbody* ignore_;
};
}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
  Vec3 dir = direction.normalized();
  // Written as a negation so that a NaN distance fails as well as zero or less. A direction
  // without length has nowhere to go.
  if (!Finite(origin) || dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  // The default infinite distance becomes 100000 here, since infinity would spoil the end point.
  float len = std::min(maxDistance, kMaxRayLength);
  // Makes transforms moved since the last step visible to the ray.
  Sync();
  return Cast(origin, dir, len, layerMask, triggers == QueryTriggerInteraction::Collide, nullptr,
              hit);
}

// Takes the direction as given: it must be unit length, or the reported distance would not be in
// metres. Bullet must already be in sync.
bool PhysicsWorld::CastIgnoring(Vec3 origin, Vec3 direction, float length, uint32_t layerMask,
                                const Rigidbody* ignore, RaycastHit* hit) {
  return Cast(origin, direction, length, layerMask, false, ignore, hit);
}

bool PhysicsWorld::Cast(Vec3 origin, Vec3 dir, float len, uint32_t layerMask, bool triggers,
                        const Rigidbody* ignore, RaycastHit* hit) {
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
  RayFilter cb(from, to, layerMask, triggers, ignore);
  world_->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hitCollider) return false;
  if (hit) {
    hit->point = FromBt(cb.m_hitPointWorld);
    hit->normal = FromBt(cb.m_hitNormalWorld).normalized();
    // The fraction runs from 0 to 1 along the ray: 0.2 of a 50 metre ray is 10 metres. On a miss
    // the caller's hit is left as it was.
    hit->distance = cb.m_closestHitFraction * len;
    hit->collider = cb.hitCollider;
  }
  return true;
}

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
             QueryTriggerInteraction triggers) {
  // Creates the current engine's world if this is its first use.
  return PhysicsWorld::Of(Engine::Current())
      .Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

}  // namespace estrada
