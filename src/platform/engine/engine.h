#pragma once
// The engine: owns every object, runs the frame, loads scenes.
//
// Frame order: input -> pending Start -> fixed steps (subsystems' physics, FixedUpdate) ->
// Update -> sequences and invocations -> LateUpdate -> subsystems' render -> deferred destroys
// -> scene loads. One engine is current per process; tests create their own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/time.h"

namespace estrada {

// A piece of the platform that takes part in the frame: physics, network, web, store, render.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeginFrame() {}           // after input, before any component runs
  virtual void FixedStep(float /*dt*/) {}  // before the FixedUpdate calls of this step
  virtual void AfterFixedStep(float /*dt*/) {}  // after them (triggers, interpolation)
  virtual void LateFrame() {}            // after LateUpdate: render, flush, send
  virtual void BeforeSceneUnload(int /*sceneId*/) {}
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }

 private:
  friend class Engine;
  bool done_ = false;
  float progress_ = 0;
};

struct SequenceState {
  Component* owner = nullptr;
  std::string name;
  Sequence::Handle handle{};
  SequenceWait wait;
  bool stopped = false;
  bool running = false;
};

struct InvokeState {
  Component* owner = nullptr;
  std::string name;
  std::function<void()> fn;
  double due = 0;
  double period = -1;  // < 0: once
  bool cancelled = false;
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // --- objects ---
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame; children go with their parent.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);

  // Lookups. By name: a unique name or a path "A/B/C" from a root; include inactive on request.
  GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllByName(std::string_view name, bool includeInactive) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (go->destroy_pending_ || (!includeInactive && !go->activeInHierarchy())) continue;
      if (auto* t = go->GetComponent<T>()) {
        if (includeInactive || t->enabled()) return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& go : objects_) {
      if (go->destroy_pending_ || (!includeInactive && !go->activeInHierarchy())) continue;
      for (auto* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  std::vector<GameObject*> Roots(int sceneId) const;
  size_t ObjectCount() const { return objects_.size(); }
  // Counts every change of an object's layer: a system that filters by layer compares it with
  // the count it last saw instead of re-reading every object's layer.
  unsigned long long layerChanges() const { return layer_changes_; }
  void NoteLayerChange() { ++layer_changes_; }

  // --- scenes ---
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const { return builders_.count(std::string(name)) > 0; }
  // Replaces the active scene at the end of this frame.
  void LoadScene(std::string name);
  // Replaces the active scene once loaded, at the end of a later frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name);
  const std::string& activeScene() const { return active_scene_; }
  int activeSceneId() const { return active_scene_id_; }
  static constexpr int kPersistentScene = 0;

  // --- frame ---
  // Fixed-frame-time mode: every frame lasts exactly this much real time (headless runs).
  void SetFixedFrameTime(double seconds) { fixed_frame_time_ = seconds; }
  // One frame; realDelta is ignored in fixed-frame-time mode.
  void Frame(double realDelta = 0);
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Whether anything this engine holds is ever seen or heard. A process that draws nothing and
  // plays nothing (the dedicated server) turns it off before it builds its scene: the per-frame
  // hooks of components that only present (Component::presentsOnly) then never run.
  void SetPresenting(bool on) { presenting_ = on; }
  bool presenting() const { return presenting_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }

  // The application's own events, told to every component on an active object.
  enum class AppEvent { Quit, Pause, Resume, FocusLost, FocusGained };
  void SendApplicationEvent(AppEvent ev);

  void AddSubsystem(Subsystem* s) { subsystems_.push_back(s); }
  void RemoveSubsystem(Subsystem* s) { std::erase(subsystems_, s); }

  // --- sequences and invocations (called through Component) ---
  void StartSequence(Component* owner, std::string name, Sequence seq);
  void StopSequences(Component* owner, std::string_view name, bool all);
  size_t CountSequences(Component* owner, std::string_view name) const;
  void AddInvoke(Component* owner, std::string name, std::function<void()> fn, double delay,
                 double period);
  void CancelInvokes(Component* owner, std::string_view name, bool all);
  bool HasInvoke(Component* owner, std::string_view name) const;
  SequenceState* runningSequence() const { return running_sequence_; }

  // Objects built between these two calls (a scene, a prefab) get Awake and OnEnable only once
  // the whole batch exists, so builders can wire references before any callback reads them.
  void BeginBatch() { ++batch_depth_; }
  void EndBatch();

  // Called by GameObject/Component.
  void OnAttached(Component* c);
  void PropagateActive(GameObject* go, bool nowActive);
  void OnEnabledChanged(Component* c);

  // The per-frame hooks. Each keeps the list of the components that have it and are started,
  // enabled and active, in attach order, so a frame costs what runs rather than what exists.
  enum Hook { kHookFixedUpdate, kHookUpdate, kHookLateUpdate, kHookCount };
  // Puts the component on or off each hook's list after a change of its state.
  void RefreshHooks(Component* c);
  // The component's class keeps the empty default of this hook: it never runs it again.
  void DropHook(Component* c, Hook hook);
  // How many components a hook would visit this frame (benchmarks and tests).
  size_t HookCount(Hook hook) const;

 private:
  void RunPendingStarts();
  void RunSequences();
  void RunInvokes();
  void FlushDestroys();
  void DoLoadScene(const std::string& name);
  void DestroyNow(GameObject* go);
  void Deactivate(Component* c);
  // A component whose Start waited for it to be enabled and active goes back in the queue.
  void Unpark(Component* c);
  void CollectSequenceGarbage();
  template <class F>
  void RunHook(Hook hook, F&& call);
  void PrepareHook(Hook hook);
  // Lets go of every component flagged purged_ (they are freed right after).
  void PurgeDead();

  struct HookEntry {
    unsigned long long order;
    Component* c;  // null once freed; the order keeps the list sorted for inserts
  };
  struct HookList {
    std::vector<HookEntry> run;     // attach order
    std::vector<Component*> added;  // since the last pass, merged in before the next
    bool dirty = false;             // lapsed entries or additions to fold in
  };
  HookList hooks_[kHookCount];
  int running_hook_ = -1;  // the hook whose pass is under way
  size_t hook_cursor_ = 0;  // its place in that pass
  bool presenting_ = true;
  unsigned long long next_order_ = 0;
  unsigned long long layer_changes_ = 0;

  Time time_;
  Input input_;
  double fixed_frame_time_ = 0;
  double accumulator_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> pending_start_;
  std::vector<Component*> batch_;
  int batch_depth_ = 0;
  std::vector<GameObject*> destroy_queue_;
  std::vector<Component*> destroy_components_;
  std::vector<std::unique_ptr<SequenceState>> sequences_;
  std::vector<std::unique_ptr<InvokeState>> invokes_;
  SequenceState* running_sequence_ = nullptr;
  std::vector<Subsystem*> subsystems_;

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string active_scene_;
  int active_scene_id_ = 1;
  int next_scene_id_ = 1;
  int building_scene_id_ = -1;  // >= 0 while a scene builder runs
  std::string pending_load_;
  std::vector<std::pair<std::string, std::shared_ptr<AsyncOperation>>> async_loads_;

  Engine* previous_ = nullptr;
};

// Shorthands for game code, on the current engine.
inline Time& GameTime() { return Engine::Current().time(); }
inline Input& GameInput() { return Engine::Current().input(); }
GameObject* Instantiate(const std::function<GameObject*(Engine&)>& prefab, Vec3 position,
                        Quat rotation = Quat::identity());
void Destroy(GameObject* go);
void Destroy(Component* c);

}  // namespace estrada
