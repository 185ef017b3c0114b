#pragma once
// Scene objects, their transforms and their components.
//
// Objects are owned by the engine; parents hold raw child pointers that the engine keeps valid
// (a child is always destroyed with or before its parent). Everything outside the engine holds
// Ref<> handles. Components are owned by their object.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

namespace estrada {

class Engine;
class GameObject;
class Collider;
struct SequenceState;

class Transform : public Trackable {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Child by name, or a path "A/B" below this transform.
  Transform* Find(std::string_view path) const;

  // World position stays by default, as when an object is dragged under another in an editor.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Last among its parent's children: drawn over its siblings on a canvas.
  void SetAsLastSibling();
  // First among them: drawn under its siblings.
  void SetAsFirstSibling();

  Vec3 localPosition{};
  Quat localRotation{};
  Vec3 localScale{1, 1, 1};

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 lossyScale() const;

 private:
  friend class Engine;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// An object's layer. Reads as an int; every assignment is counted by the engine, so the systems
// that sort things by layer (physics filtering) look again only after one has changed.
class LayerField {
 public:
  explicit LayerField(GameObject* owner) : owner_(owner) {}
  LayerField(const LayerField&) = delete;
  operator int() const { return value_; }
  LayerField& operator=(int layer);
  LayerField& operator=(const LayerField& other) { return *this = static_cast<int>(other); }

 private:
  GameObject* owner_;
  int value_ = 0;
};

class Component : public Trackable {
 public:
  virtual ~Component() = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  // Behaviour switch: a disabled component gets no Update and no physics callbacks, but its
  // sequences and invocations keep running (they stop only with the object).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Timed sequences and invocations, owned by this component.
  void StartCoroutine(std::string name, Sequence seq);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  size_t RunningSequences(std::string_view name) const;
  void Invoke(std::string name, std::function<void()> fn, float delay);
  void InvokeRepeating(std::string name, std::function<void()> fn, float first, float period);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine runs each of these hooks only over the components that have it: the first call
  // that reaches one of these empty defaults takes the component off that hook's list for good.
  // An override must not call them.
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  // The application is quitting, minimised or restored, or the window lost or gained focus.
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // True for a component whose per-frame hooks only change what is seen or heard (a dial's
  // needle, a name tag, wiper arms, a sound). An engine that presents nothing never runs them.
  virtual bool presentsOnly() const { return false; }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool start_parked_ = false;   // awoken, Start waiting for it to be enabled and active
  bool enable_called_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroying_ = false;
  bool purged_ = false;             // about to be freed: every engine list lets go of it
  unsigned char hooks_listed_ = 0;  // per hook: on the hook's list (maybe as a lapsed entry)
  unsigned char hooks_wanted_ = 0;  // per hook: runs when the pass reaches it
  unsigned char hooks_unused_ = 0;  // per hook: the class keeps the empty default
  unsigned long long order_ = 0;    // attach order: the order every hook runs in
};

class GameObject : public Trackable {
 public:
  GameObject(Engine* engine, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  LayerField layer{this};
  // Never moved once built (the scenery's walls): physics reads its pose once and then trusts
  // it, instead of re-reading thousands of unmoving poses every step, and the renderer keeps
  // its shadow from frame to frame. Moving it anyway is followed by neither its colliders nor
  // its shadow.
  bool isStatic = false;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }
  int sceneId() const;  // the scene of its root object

  bool activeSelf() const { return active_self_; }
  // Kept up to date by SetActive and SetParent, so the frame's many checks cost nothing.
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool on);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool destroyed() const { return destroy_pending_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_.children())
      ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c);
  // Recomputes the cached flag of this object and everything below it.
  void RefreshActive();

  Engine* engine_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
  int scene_id_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace estrada
