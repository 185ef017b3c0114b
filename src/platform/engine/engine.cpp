/*
 * Runs a component-based game world: creates and frees objects, delivers their lifecycle
 * callbacks, and drives hooks, timed sequences and delayed calls from Frame. A component gets
 * Awake and OnEnable once it is attached to an active object, its batch ends or its object is
 * activated. It then queues for Start, after which RefreshHooks lets it join the per-frame passes.
 * Callbacks may change the lists being walked, so the code flags entries, swaps lists out or walks
 * by index, and sweeps later. Deferred destroys and scene loads wait until the hook passes of
 * Frame are over.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/engine/log.h"

namespace estrada {

namespace {
Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;  // seconds; absorbs the rounding of summed frame times

// Visits a parent before its children. DestroyNow relies on this order: it collects the subtree
// this way and frees it backwards.
template <class F>
void WalkDepthFirst(GameObject* go, F&& f) {
  f(go);
  // Children may be re-parented by callbacks; walk a copy.
  auto children = go->transform().children();
  for (Transform* c : children) WalkDepthFirst(c->gameObject(), f);
}
}  // namespace

Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
  for (auto& s : sequences_) {
    if (s->handle) s->handle.destroy();
  }
  sequences_.clear();
  invokes_.clear();
  // Free children before parents so no transform outlives the one it points to.
  while (!objects_.empty()) objects_.pop_back();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
  assert(g_current && "no engine");
  return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

// ---------- objects ----------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject* go = objects_.back().get();
  // An object made inside a scene builder takes the id of the scene under construction; otherwise
  // it joins the active scene. The id on a root decides whether the next scene load removes it.
  go->scene_id_ = building_scene_id_ >= 0 ? building_scene_id_ : active_scene_id_;
  if (parent) go->transform().SetParent(parent, false);
  return go;
}

// Inside a batch the component is only noted, for EndBatch to wake. On an inactive object nothing
// is called yet either; PropagateActive delivers Awake when the object is switched on. The order
// number is given in both cases, since it fixes the component's place in hook passes.
void Engine::OnAttached(Component* c) {
  c->order_ = next_order_++;
  if (batch_depth_ > 0) {
    batch_.push_back(c);
    return;
  }
  if (!c->owner_->activeInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  // Awake may have disabled or destroyed the component or switched its object off, so the state is
  // read again. enable_called_ is checked because a toggle inside Awake can already have delivered
  // OnEnable through OnEnabledChanged.
  if (c->enabled_ && !c->destroying_ && c->owner_->activeInHierarchy() && !c->enable_called_) {
    c->enable_called_ = true;
    c->OnEnable();
  }
  pending_start_.push_back(c);
}

void Engine::SendApplicationEvent(AppEvent ev) {
  // Rare, so every object is walked; by index, since a handler may create objects.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* go = objects_[i].get();
    if (go->destroy_pending_ || !go->activeInHierarchy()) continue;
    for (size_t k = 0; k < go->components_.size(); ++k) {
      Component* c = go->components_[k].get();
      if (c->destroying_ || !c->awoken_) continue;
      switch (ev) {
        case AppEvent::Quit: c->OnApplicationQuit(); break;
        case AppEvent::Pause: c->OnApplicationPause(true); break;
        case AppEvent::Resume: c->OnApplicationPause(false); break;
        case AppEvent::FocusLost: c->OnApplicationFocus(false); break;
        case AppEvent::FocusGained: c->OnApplicationFocus(true); break;
      }
    }
  }
}

void Engine::EndBatch() {
  if (--batch_depth_ > 0) return;
  std::vector<Component*> batch;
  // The list is emptied before the callbacks run, so components they attach take the direct path
  // in OnAttached and leave this loop undisturbed. One already woken by an activation during these
  // callbacks is skipped.
  batch.swap(batch_);
  for (Component* c : batch) {
    if (c->destroying_ || c->awoken_ || !c->owner_->activeInHierarchy()) continue;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->destroying_ && c->owner_->activeInHierarchy() && !c->enable_called_) {
      c->enable_called_ = true;
      c->OnEnable();
    }
    pending_start_.push_back(c);
  }
}

void Engine::PropagateActive(GameObject* root, bool nowActive) {
  if (batch_depth_ > 0) return;  // EndBatch delivers what is due
  std::vector<GameObject*> subtree;
  // Only the objects whose own flag is on change state with their parent.
  std::function<void(GameObject*)> collect = [&](GameObject* go) {
    subtree.push_back(go);
    for (Transform* c : go->transform().children())
      if (c->gameObject()->activeSelf()) collect(c->gameObject());
  };
  collect(root);
  for (GameObject* go : subtree) {
    // The count is fixed up front: a component that a callback adds to this object gets its own
    // callbacks from OnAttached. The second bound covers a callback that removes components.
    auto comps = go->components_.size();
    for (size_t i = 0; i < comps && i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->destroying_) continue;
      if (nowActive) {
        if (!go->activeInHierarchy()) break;  // a callback switched it off again
        if (!c->awoken_) {
          c->awoken_ = true;
          c->Awake();
          pending_start_.push_back(c);
        } else {
          Unpark(c);
        }
        if (c->enabled_ && !c->enable_called_ && go->activeInHierarchy()) {
          c->enable_called_ = true;
          c->OnEnable();
        }
      } else {
        Deactivate(c);
      }
    }
  }
}

// Switching an object off stops its sequences for good, while its invocations stay and wait in
// RunInvokes. Disabling just the component goes through OnEnabledChanged, which leaves its
// sequences running.
void Engine::Deactivate(Component* c) {
  if (c->enable_called_) {
    c->enable_called_ = false;
    c->OnDisable();
  }
  StopSequences(c, {}, true);
}

void Engine::Unpark(Component* c) {
  if (!c->start_parked_) return;
  c->start_parked_ = false;
  pending_start_.push_back(c);
}

void Engine::OnEnabledChanged(Component* c) {
  RefreshHooks(c);
  if (!c->awoken_ || c->destroying_ || !c->owner_->activeInHierarchy()) return;
  if (c->enabled_) Unpark(c);
  if (c->enabled_ && !c->enable_called_) {
    c->enable_called_ = true;
    c->OnEnable();
  } else if (!c->enabled_ && c->enable_called_) {
    c->enable_called_ = false;
    c->OnDisable();
  }
}

// ---------- per-frame hooks ----------

void Engine::RefreshHooks(Component* c) {
  // Three masks hold one bit per hook: hooks_wanted_ says the component should run now,
  // hooks_listed_ says an entry for it still sits in run or added, hooks_unused_ rules a hook out.
  // Keeping wanted and listed apart lets a component be switched off and on between passes without
  // a second entry, which would run it twice.
  const bool runnable = c->started_ && c->enabled_ && !c->destroying_ &&
                        c->owner_->activeInHierarchy() && (presenting_ || !c->presentsOnly());
  for (int h = 0; h < kHookCount; ++h) {
    const unsigned char bit = static_cast<unsigned char>(1u << h);
    const bool want = runnable && !(c->hooks_unused_ & bit);
    if (!want) {
      if (c->hooks_wanted_ & bit) hooks_[h].dirty = true;  // a lapsed entry to sweep
      c->hooks_wanted_ &= static_cast<unsigned char>(~bit);
      continue;
    }
    c->hooks_wanted_ |= bit;
    if (c->hooks_listed_ & bit) continue;  // its entry is still there
    c->hooks_listed_ |= bit;
    HookList& list = hooks_[h];
    if (running_hook_ != h) {
      list.added.push_back(c);
      list.dirty = true;
      continue;
    }
    // Switched on during this hook's own pass: it runs in this pass if its place is still
    // ahead, as it would in a pass over every component.
    auto at = std::lower_bound(
        list.run.begin(), list.run.end(), c->order_,
        [](const HookEntry& e, unsigned long long order) { return e.order < order; });
    size_t pos = static_cast<size_t>(at - list.run.begin());
    list.run.insert(at, HookEntry{c->order_, c});
    // The insert shifts later entries, so the cursor must follow the component now running. With
    // the cursor at 4, an insert at 2 moves it to 5 and the newcomer waits for the next pass; an
    // insert at 5 leaves it alone and is reached next.
    if (pos <= hook_cursor_) ++hook_cursor_;
  }
}

void Engine::DropHook(Component* c, Hook hook) {
  const unsigned char bit = static_cast<unsigned char>(1u << hook);
  c->hooks_unused_ |= bit;
  if (c->hooks_wanted_ & bit) hooks_[hook].dirty = true;
  c->hooks_wanted_ &= static_cast<unsigned char>(~bit);
}

size_t Engine::HookCount(Hook hook) const {
  const unsigned char bit = static_cast<unsigned char>(1u << hook);
  size_t n = 0;
  for (const HookEntry& e : hooks_[hook].run)
    if (e.c && (e.c->hooks_wanted_ & bit)) ++n;
  for (const Component* c : hooks_[hook].added)
    if (c->hooks_wanted_ & bit) ++n;
  return n;
}

void Engine::PrepareHook(Hook hook) {
  HookList& list = hooks_[hook];
  if (!list.dirty) return;
  list.dirty = false;
  const unsigned char bit = static_cast<unsigned char>(1u << hook);
  // The listed bit has to go together with the entry: if it stayed set, RefreshHooks would take
  // the entry as still present and not add the component again.
  auto lapse = [bit](Component* c) {
    if (!c) return true;
    if (c->hooks_wanted_ & bit) return false;
    c->hooks_listed_ &= static_cast<unsigned char>(~bit);
    return true;
  };
  std::erase_if(list.run, [&](const HookEntry& e) { return lapse(e.c); });
  std::erase_if(list.added, lapse);
  if (list.added.empty()) return;
  std::sort(list.added.begin(), list.added.end(),
            [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  size_t mid = list.run.size();
  for (Component* c : list.added) list.run.push_back(HookEntry{c->order_, c});
  list.added.clear();
  std::inplace_merge(list.run.begin(), list.run.begin() + static_cast<std::ptrdiff_t>(mid),
                     list.run.end(),
                     [](const HookEntry& a, const HookEntry& b) { return a.order < b.order; });
}

template <class F>
void Engine::RunHook(Hook hook, F&& call) {
  PrepareHook(hook);
  HookList& list = hooks_[hook];
  const unsigned char bit = static_cast<unsigned char>(1u << hook);
  // Saved and restored so that a pass started inside another one's callback gives the outer pass
  // its place back.
  const int outer = running_hook_;
  const size_t outerCursor = hook_cursor_;
  running_hook_ = hook;
  // The list may grow under the cursor (see RefreshHooks); entries are never removed mid-pass.
  for (hook_cursor_ = 0; hook_cursor_ < list.run.size(); ++hook_cursor_) {
    Component* c = list.run[hook_cursor_].c;
    // The bit is tested again because an earlier callback in this pass may have disabled or
    // destroyed this component.
    if (c && (c->hooks_wanted_ & bit)) call(c);
  }
  running_hook_ = outer;
  hook_cursor_ = outerCursor;
}

// Must run while the purged components are still allocated, because it reads their purged_ flag.
// Hook entries are nulled, not erased, since a pass may be walking the list; sequences and
// invocations are flagged for the same reason and removed by their own sweeps.
void Engine::PurgeDead() {
  for (HookList& list : hooks_) {
    for (HookEntry& e : list.run) {
      if (e.c && e.c->purged_) {
        e.c = nullptr;
        list.dirty = true;
      }
    }
    std::erase_if(list.added, [](const Component* c) { return c->purged_; });
  }
  auto purged = [](const Component* c) { return c->purged_; };
  std::erase_if(pending_start_, purged);
  std::erase_if(batch_, purged);
  std::erase_if(destroy_components_, purged);
  for (auto& s : sequences_)
    if (!s->stopped && s->owner->purged_) s->stopped = true;
  for (auto& inv : invokes_)
    if (!inv->cancelled && inv->owner->purged_) inv->cancelled = true;
}

void Engine::Destroy(GameObject* go) {
  if (!go || go->destroy_pending_) return;
  // The whole subtree is flagged at once, so the engine's lookups skip it within the same frame,
  // though it is freed only in FlushDestroys. Just the root is queued, and a later Destroy on a
  // flagged child returns early.
  WalkDepthFirst(go, [](GameObject* g) { g->destroy_pending_ = true; });
  destroy_queue_.push_back(go);
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  RefreshHooks(c);
  destroy_components_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
  if (!go) return;
  WalkDepthFirst(go, [](GameObject* g) { g->destroy_pending_ = true; });
  DestroyNow(go);
  std::erase(destroy_queue_, go);
}

void Engine::DestroyNow(GameObject* go) {
  // Teardown goes in phases: OnDisable across the whole subtree, OnDestroy across it, one purge of
  // the engine's lists, then the freeing. An OnDestroy handler can therefore still reach other
  // components of the subtree, which this call frees only in the last phase.
  std::vector<GameObject*> subtree;
  WalkDepthFirst(go, [&](GameObject* g) { subtree.push_back(g); });
  for (GameObject* g : subtree) {
    for (auto& c : g->components_) {
      if (c->enable_called_) {
        c->enable_called_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* g : subtree) {
    for (auto& c : g->components_) {
      c->destroying_ = true;
      RefreshHooks(c.get());
      // A component that never woke gets no OnDestroy, and clearing the flag first keeps a nested
      // destroy from calling it twice.
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
    }
  }
  // A callback above may have queued more of the subtree; it is going anyway.
  for (GameObject* g : subtree) std::erase(destroy_queue_, g);
  // One sweep of each list for the whole subtree, not one per component (a scene unload
  // frees tens of thousands).
  for (GameObject* g : subtree)
    for (auto& c : g->components_) {
      c->destroying_ = true;  // added by a callback above
      c->purged_ = true;
    }
  PurgeDead();
  go->transform().SetParent(nullptr, false);
  // The subtree out of the object list in one sweep: searching the list once per object made a
  // player leaving a full server (hundreds of objects among tens of thousands) take milliseconds.
  std::unordered_map<const GameObject*, size_t> place;
  place.reserve(subtree.size());
  // The map gives each object its position in subtree, so leaving ends up parent first whatever
  // the order in objects_. The others close ranks in place: with objects A, B, C, D and subtree C,
  // B, objects_ becomes A, D and leaving holds C, B. Keeping the order matters, as Find returns
  // the first match.
  for (size_t i = 0; i < subtree.size(); ++i) place.emplace(subtree[i], i);
  std::vector<std::unique_ptr<GameObject>> leaving(subtree.size());
  size_t kept = 0;
  for (auto& p : objects_) {
    if (auto found = place.find(p.get()); found != place.end()) {
      leaving[found->second] = std::move(p);
    } else {
      objects_[kept++] = std::move(p);
    }
  }
  objects_.resize(kept);
  // Children first, so that no transform is freed while a child still points at it.
  for (size_t i = subtree.size(); i-- > 0;) {
    if (!leaving[i]) continue;
    GameObject* g = leaving[i].get();
    // A child attached after the subtree was collected is not part of it; it loses its parent
    // pointer here and lives on as a root.
    for (Transform* ch : g->transform().children()) ch->parent_ = nullptr;
    g->transform().children_.clear();
    if (g->transform().parent_) std::erase(g->transform().parent_->children_, &g->transform());
    g->transform().parent_ = nullptr;
    leaving[i].reset();
  }
}

void Engine::FlushDestroys() {
  // Destroys requested by the callbacks of a destroy run in the same flush.
  while (!destroy_queue_.empty() || !destroy_components_.empty()) {
    if (!destroy_components_.empty()) {
      Component* c = destroy_components_.front();
      destroy_components_.erase(destroy_components_.begin());
      if (c->enable_called_) {
        c->enable_called_ = false;
        c->OnDisable();
      }
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
      c->purged_ = true;
      PurgeDead();
      auto& list = c->owner_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      continue;
    }
    GameObject* go = destroy_queue_.front();
    // DestroyNow takes the object out of destroy_queue_ itself, which is what lets this loop end.
    DestroyNow(go);
  }
  CollectSequenceGarbage();
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects");
    return;
  }
  // DoLoadScene picks what to unload by the scene id of the roots, so marking the root keeps its
  // children too.
  go->scene_id_ = kPersistentScene;
}

// ---------- lookups ----------

GameObject* Engine::Find(std::string_view path, bool includeInactive) const {
  // For "/A/B/C" the first name is A and the rest, B/C, goes to Transform::Find. Roots named A are
  // tried before deeper objects. An inactive match is passed over unless asked for, and the search
  // goes on with the next A.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = path.substr(0, slash);
    for (auto& go : objects_) {
      if (go->transform().parent() || go->destroy_pending_ || go->name != first) continue;
      if (Transform* t = go->transform().Find(path.substr(slash + 1))) {
        if (includeInactive || t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    }
    // A path may also start below the roots.
    for (auto& go : objects_) {
      if (!go->transform().parent() || go->destroy_pending_ || go->name != first) continue;
      if (Transform* t = go->transform().Find(path.substr(slash + 1))) {
        if (includeInactive || t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    }
    return nullptr;
  }
  for (auto& go : objects_) {
    if (go->destroy_pending_ || go->name != path) continue;
    if (includeInactive || go->activeInHierarchy()) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllByName(std::string_view name, bool includeInactive) const {
  std::vector<GameObject*> out;
  for (auto& go : objects_) {
    if (go->destroy_pending_ || go->name != name) continue;
    if (includeInactive || go->activeInHierarchy()) out.push_back(go.get());
  }
  return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& go : objects_)
    if (!go->destroy_pending_ && go->tag == tag && go->activeInHierarchy()) return go.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->destroy_pending_ && go->tag == tag && go->activeInHierarchy()) out.push_back(go.get());
  return out;
}

std::vector<GameObject*> Engine::Roots(int sceneId) const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->transform().parent() && go->scene_id_ == sceneId && !go->destroy_pending_)
      out.push_back(go.get());
  return out;
}

// ---------- scenes ----------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

void Engine::LoadScene(std::string name) { pending_load_ = std::move(name); }

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string name) {
  auto op = std::make_shared<AsyncOperation>();
  async_loads_.push_back({std::move(name), op});
  return op;
}

void Engine::DoLoadScene(const std::string& name) {
  auto it = builders_.find(name);
  // An unknown name leaves the current scene in place, since this check precedes the unload.
  if (it == builders_.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  for (Subsystem* s : subsystems_) s->BeforeSceneUnload(active_scene_id_);
  for (GameObject* root : Roots(active_scene_id_)) {
    WalkDepthFirst(root, [](GameObject* g) { g->destroy_pending_ = true; });
    DestroyNow(root);
  }
  CollectSequenceGarbage();
  // Ids start at 1 and the first load gets 2, so that load also clears objects created before it,
  // which carry id 1.
  active_scene_id_ = ++next_scene_id_;
  active_scene_ = name;
  building_scene_id_ = active_scene_id_;
  BeginBatch();
  it->second(*this);
  building_scene_id_ = -1;
  EndBatch();
  Log::Info("Loaded scene " + name);
}

// ---------- frame ----------

void Engine::Frame(double realDelta) {
  // Only game time is capped and scaled. With maximumDeltaTime 0.1 and timeScale 0.5, a frame of
  // 0.4 s gives deltaTime 0.05 and unscaledDeltaTime 0.4.
  double real = fixed_frame_time_ > 0 ? fixed_frame_time_ : std::max(0.0, realDelta);
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(real);
  double capped = std::min(real, static_cast<double>(time_.maximumDeltaTime));
  double scaled = capped * time_.timeScale;
  time_.deltaTime = static_cast<float>(scaled);
  time_.time += scaled;
  time_.unscaledTime += real;
  time_.realtimeSinceStartup += real;

  input_.BeginFrame();
  for (Subsystem* s : subsystems_) s->BeginFrame();
  RunPendingStarts();

  accumulator_ += scaled;
  const double step = time_.fixedDeltaTime;
  // With a step of 0.02 and 0.05 s accumulated, two steps run and 0.01 carries over to the next
  // frame. A step of zero would never drain the accumulator, hence the first test.
  while (step > 0 && accumulator_ + kTimeEpsilon >= step) {
    accumulator_ -= step;
    time_.inFixedStep = true;
    for (Subsystem* s : subsystems_) s->FixedStep(static_cast<float>(step));
    RunHook(kHookFixedUpdate, [](Component* c) { c->FixedUpdate(); });
    for (Subsystem* s : subsystems_) s->AfterFixedStep(static_cast<float>(step));
    time_.inFixedStep = false;
  }
  // The epsilon can let a step run slightly early and leave a tiny negative rest.
  if (accumulator_ < 0) accumulator_ = 0;

  RunHook(kHookUpdate, [](Component* c) { c->Update(); });
  RunSequences();
  RunInvokes();
  RunHook(kHookLateUpdate, [](Component* c) { c->LateUpdate(); });
  for (Subsystem* s : subsystems_) s->LateFrame();

  FlushDestroys();

  if (!pending_load_.empty()) {
    std::string name;
    // Swapped out first, so a LoadScene call from the scene being torn down or built is kept for
    // the next frame.
    name.swap(pending_load_);
    DoLoadScene(name);
  }
  // A background load finishes at the end of the frame after it was asked for.
  if (!async_loads_.empty()) {
    // Taken out first, because unfinished loads are pushed back and a scene builder may ask for
    // another one while this list is walked.
    auto loads = std::move(async_loads_);
    async_loads_.clear();
    for (auto& [name, op] : loads) {
      if (op->progress_ < 0.5f) {
        op->progress_ = 0.5f;
        async_loads_.push_back({name, op});
        continue;
      }
      DoLoadScene(name);
      op->progress_ = 1;
      op->done_ = true;
    }
  }
}

// Eight rounds bound a chain of Starts that keep adding components; what is left stays queued for
// the next frame.
void Engine::RunPendingStarts() {
  // Starts may add components that need a Start of their own before the first Update.
  for (int round = 0; round < 8 && !pending_start_.empty(); ++round) {
    std::vector<Component*> pending;
    pending.swap(pending_start_);
    for (Component* c : pending) {
      if (c->destroying_) continue;
      if (c->started_) continue;
      if (!c->enabled_ || !c->owner_->activeInHierarchy()) {
        // Start waits until it is enabled and active; it is queued again then, not looked at
        // every frame meanwhile (a client holds hundreds of copies' switched-off parts).
        c->start_parked_ = true;
        continue;
      }
      // Marked started and listed for the hooks before Start runs, so a Start that disables its
      // own component can take it off the lists again through OnEnabledChanged.
      c->started_ = true;
      RefreshHooks(c);
      c->Start();
    }
    bool anyReady = std::any_of(pending_start_.begin(), pending_start_.end(), [](Component* c) {
      return !c->destroying_ && !c->started_ && c->enabled_ && c->owner_->activeInHierarchy();
    });
    if (!anyReady) break;
  }
}

// ---------- sequences ----------

void Sequence::promise_type::unhandled_exception() {
  Log::Error("a timed sequence threw an exception and was stopped");
  if (state) state->stopped = true;
}

void detail::WaitAwaiter::await_suspend(Sequence::Handle h) {
  SequenceState* s = h.promise().state;
  if (!s) return;
  Engine& e = s->owner->gameObject()->engine();
  s->wait = wait;
  s->wait.frame = e.time().frameCount;  // never resume in the frame that suspended
  // Until here wait.until holds a duration; now it becomes a point in time. Wait(2) at game time
  // 10 is due at 12. Game time stands still while timeScale is 0, the unscaled clock does not.
  if (wait.kind == SequenceWait::Kind::GameTime) s->wait.until = e.time().time + wait.until;
  if (wait.kind == SequenceWait::Kind::RealTime)
    s->wait.until = e.time().unscaledTime + wait.until;
}

detail::WaitAwaiter Wait(double seconds) {
  return {SequenceWait{SequenceWait::Kind::GameTime, seconds, 0, {}}};
}
detail::WaitAwaiter WaitRealtime(double seconds) {
  return {SequenceWait{SequenceWait::Kind::RealTime, seconds, 0, {}}};
}
detail::WaitAwaiter NextFrame() { return {SequenceWait{SequenceWait::Kind::Frame, 0, 0, {}}}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {SequenceWait{SequenceWait::Kind::Until, 0, 0, std::move(predicate)}};
}

void Engine::StartSequence(Component* owner, std::string name, Sequence seq) {
  if (!seq.handle) return;
  if (!owner->gameObject()->activeInHierarchy() || owner->destroying_) {
    Log::Warning("Coroutine '" + name + "' couldn't be started because the game object '" +
                 owner->name() + "' is inactive!");
    return;
  }
  // The state lives behind a unique_ptr, because the promise keeps a raw pointer to it and
  // sequences_ may move its elements as it grows. It is listed before the first resume, so the
  // body can already be stopped or counted by name.
  auto state = std::make_unique<SequenceState>();
  SequenceState* s = state.get();
  s->owner = owner;
  s->name = std::move(name);
  s->handle = seq.release();
  s->handle.promise().state = s;
  sequences_.push_back(std::move(state));
  SequenceState* outer = running_sequence_;
  running_sequence_ = s;
  s->running = true;
  // The body runs at once, inside this call, up to its first wait.
  s->handle.resume();
  s->running = false;
  running_sequence_ = outer;
  if (s->handle.done()) s->stopped = true;
}

// Only sets flags: a sequence may stop itself, and destroying a coroutine that is executing is
// undefined behaviour. A running one carries on to its next wait, and CollectSequenceGarbage
// destroys it later.
void Engine::StopSequences(Component* owner, std::string_view name, bool all) {
  for (auto& s : sequences_)
    if (s->owner == owner && (all || s->name == name)) s->stopped = true;
}

size_t Engine::CountSequences(Component* owner, std::string_view name) const {
  size_t n = 0;
  for (auto& s : sequences_)
    if (s->owner == owner && !s->stopped && s->name == name) ++n;
  return n;
}

void Engine::RunSequences() {
  // Walked by index, because a resumed body may start sequences and grow the vector. Those have
  // had their first run in StartSequence, and the frame check below holds them back if they wait.
  for (size_t i = 0; i < sequences_.size(); ++i) {
    SequenceState* s = sequences_[i].get();
    if (s->stopped || s->running) continue;
    const SequenceWait& w = s->wait;
    if (time_.frameCount <= w.frame) continue;
    bool ready = false;
    switch (w.kind) {
      case SequenceWait::Kind::None:
      case SequenceWait::Kind::Frame: ready = true; break;
      case SequenceWait::Kind::GameTime: ready = time_.time + kTimeEpsilon >= w.until; break;
      case SequenceWait::Kind::RealTime: ready = time_.unscaledTime + kTimeEpsilon >= w.until; break;
      case SequenceWait::Kind::Until: ready = !w.predicate || w.predicate(); break;
    }
    // The predicate is game code and may have stopped this very sequence.
    if (!ready || s->stopped) continue;
    SequenceState* outer = running_sequence_;
    running_sequence_ = s;
    s->running = true;
    s->handle.resume();
    s->running = false;
    running_sequence_ = outer;
    if (s->handle.done()) s->stopped = true;
  }
  CollectSequenceGarbage();
}

void Engine::CollectSequenceGarbage() {
  std::erase_if(sequences_, [](const std::unique_ptr<SequenceState>& s) {
    if (!s->stopped || s->running) return false;
    if (s->handle) s->handle.destroy();
    return true;
  });
}

// ---------- invocations ----------

void Engine::AddInvoke(Component* owner, std::string name, std::function<void()> fn,
                       double delay, double period) {
  auto inv = std::make_unique<InvokeState>();
  inv->owner = owner;
  inv->name = std::move(name);
  inv->fn = std::move(fn);
  inv->due = time_.time + delay;
  inv->period = period;
  invokes_.push_back(std::move(inv));
}

void Engine::CancelInvokes(Component* owner, std::string_view name, bool all) {
  for (auto& inv : invokes_)
    if (inv->owner == owner && (all || inv->name == name)) inv->cancelled = true;
}

bool Engine::HasInvoke(Component* owner, std::string_view name) const {
  for (auto& inv : invokes_)
    if (inv->owner == owner && !inv->cancelled && inv->name == name) return true;
  return false;
}

void Engine::RunInvokes() {
  for (size_t i = 0; i < invokes_.size(); ++i) {
    InvokeState* inv = invokes_[i].get();
    if (inv->cancelled || inv->owner->destroying_) continue;
    // An invocation waits while its object is inactive and fires once when it comes back.
    if (!inv->owner->gameObject()->activeInHierarchy()) continue;
    if (time_.time + kTimeEpsilon < inv->due) continue;
    // A one-off is marked cancelled before the call, so HasInvoke no longer counts it inside the
    // call and the same name can be scheduled again.
    if (inv->period < 0) {
      inv->cancelled = true;
    } else {
      inv->due += inv->period;
      // Adding the period to the old due time avoids drift, but missed turns are not made up. With
      // period 1, due 5 and time 7.5, the sum 6 is already past, so the next call is set for 8.5.
      // A period of 0 is due again in the next frame.
      if (inv->period <= 0 || inv->due + kTimeEpsilon < time_.time) inv->due = time_.time + inv->period;
    }
    auto fn = inv->fn;  // the call may cancel or add invocations
    fn();
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeState>& inv) { return inv->cancelled; });
}

// ---------- shorthands ----------

GameObject* Instantiate(const std::function<GameObject*(Engine&)>& prefab, Vec3 position,
                        Quat rotation) {
  Engine& e = Engine::Current();
  // Position and rotation are set inside the batch, so Awake and OnEnable already see them. Within
  // an outer batch, delivery waits for the outermost EndBatch. EndBatch is called even when the
  // prefab returns null, or the depth would stay raised and later components would not wake.
  e.BeginBatch();
  GameObject* go = prefab(e);
  if (go) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
  }
  e.EndBatch();
  return go;
}

void Destroy(GameObject* go) { Engine::Current().Destroy(go); }
void Destroy(Component* c) { Engine::Current().Destroy(c); }

}  // namespace estrada
