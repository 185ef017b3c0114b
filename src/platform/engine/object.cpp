/*
 * Implements the object tree: where things are, which are active, and how components reach the
 * engine. World positions and rotations are not stored but worked out through the parent links on
 * each call. The active state is cached per object instead, so code that changes a parent link or
 * an object's own flag must call RefreshActive to push it down the tree. Components hand their
 * sequences and delayed calls to the engine, passing themselves as the owner.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

// ---------- Transform ----------

Vec3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation, so under a turned parent with uneven scale the
  // result is only approximate.
  Vec3 s = localScale;
  for (Transform* p = parent_; p; p = p->parent_) s = Scale(s, p->localScale);
  return s;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // The order is scale, turn, move. With scale 2, a turn of 90 degrees about y and position (5, 0,
  // 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
  Vec3 scaled = Scale(local, localScale);
  Vec3 inParent = localPosition + localRotation * scaled;
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes the outermost ancestor first, then each level's move, turn and scale in the reverse of
  // TransformPoint.
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 v = localRotation.inverse() * (inParent - localPosition);
  // An axis scaled to zero cannot be undone, so it gives 0 instead of an infinity or NaN.
  auto safe = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
  return {safe(v.x, localScale.x), safe(v.y, localScale.y), safe(v.z, localScale.z)};
}

void Transform::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
  // Solves parent * local = world for local. Normalising stops rounding errors from building up,
  // which matters because inverse() only negates x, y and z and so needs unit length.
  localRotation = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so putting an object under itself is refused too. A
  // loop of parents would make the walks up the tree endless.
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent refused: '" + owner_->name + "' cannot go under its own child");
      return;
    }
  }
  // Read before the links change, because both are worked out through the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // A move under an inactive parent deactivates without callbacks, as the engine's own
  // hierarchy walk would see it from now on.
  owner_->RefreshActive();
  // Only position and rotation are restored. localScale is left alone, so the world size can
  // change under a scaled parent.
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
  }
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_->children_.push_back(this);
}

void Transform::SetAsFirstSibling() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_->children_.insert(parent_->children_.begin(), this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first live child with the name wins and there is no going back: if two children are
    // called "a", "a/b" looks for "b" under the first only. An empty path returns this transform.
    for (Transform* c : at->children_) {
      if (c->owner_->name == part && !c->owner_->destroyed()) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// ---------- Component ----------

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  owner_->engine().OnEnabledChanged(this);
}

// The base hooks do no work but ask the engine to drop the hook for this component, so an override
// should not call them.
void Component::Update() {
  if (owner_) owner_->engine().DropHook(this, Engine::kHookUpdate);
}
void Component::FixedUpdate() {
  if (owner_) owner_->engine().DropHook(this, Engine::kHookFixedUpdate);
}
void Component::LateUpdate() {
  if (owner_) owner_->engine().DropHook(this, Engine::kHookLateUpdate);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && owner_->activeInHierarchy();
}

void Component::StartCoroutine(std::string name, Sequence seq) {
  owner_->engine().StartSequence(this, std::move(name), std::move(seq));
}
void Component::StopCoroutine(std::string_view name) {
  owner_->engine().StopSequences(this, name, false);
}
void Component::StopAllCoroutines() { owner_->engine().StopSequences(this, {}, true); }
size_t Component::RunningSequences(std::string_view name) const {
  return owner_->engine().CountSequences(const_cast<Component*>(this), name);
}
void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
  owner_->engine().AddInvoke(this, std::move(name), std::move(fn), delay, -1);
}
void Component::InvokeRepeating(std::string name, std::function<void()> fn, float first,
                                float period) {
  owner_->engine().AddInvoke(this, std::move(name), std::move(fn), first, period);
}
void Component::CancelInvoke(std::string_view name) {
  owner_->engine().CancelInvokes(this, name, false);
}
void Component::CancelInvoke() { owner_->engine().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const {
  return owner_->engine().HasInvoke(const_cast<Component*>(this), name);
}

// ---------- GameObject ----------

LayerField& LayerField::operator=(int layer) {
  // Setting the same layer again is silent; the engine is told only of real changes.
  if (layer != value_) {
    value_ = layer;
    owner_->engine().NoteLayerChange();
  }
  return *this;
}

GameObject::GameObject(Engine* engine, std::string n)
    : name(std::move(n)), engine_(engine), transform_(this) {}

// Components go last attached first, so one can still reach those attached before it. The vector's
// own destructor does not promise that order.
GameObject::~GameObject() {
  while (!components_.empty()) components_.pop_back();
}

// Only the root's scene_id_ counts, so an object moved under another root reports that root's
// scene.
int GameObject::sceneId() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->scene_id_;
}

void GameObject::RefreshActive() {
  Transform* p = transform_.parent();
  // The parent's cached flag already covers its ancestors, so one level up is enough. This relies
  // on the flag being stored before the children are refreshed, since they read it.
  bool now = active_self_ && (!p || p->gameObject()->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;  // nothing below can change either
  active_in_hierarchy_ = now;
  for (auto& c : components_) engine_->RefreshHooks(c.get());
  for (Transform* c : transform_.children()) c->gameObject()->RefreshActive();
}

void GameObject::SetActive(bool on) {
  if (active_self_ == on) return;
  bool was = active_in_hierarchy_;
  active_self_ = on;
  RefreshActive();
  bool now = active_in_hierarchy_;
  // Called once the flags of the whole subtree are up to date. Switching on an object under an
  // inactive parent changes only active_self_, so was and now are both false and nothing is
  // propagated.
  if (was != now) engine_->PropagateActive(this, now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // The owner is set before the engine sees the component, and the raw pointer is taken before the
  // move empties c. The object owns the component from then on.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  engine_->OnAttached(raw);
}

}  // namespace estrada
