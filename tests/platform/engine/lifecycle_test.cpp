/*
 * Runs an Engine one frame at a time and checks which component callbacks arrive, in what order,
 * and how long destroyed things stay reachable. Recorder writes each callback into the log owned
 * by the fixture, so the tests compare a single ordered list that outlives the objects that filled
 * it. Small components declared inside the tests act from Awake, Update or FixedUpdate to look at
 * batches, deferred destruction, spawning and physics steps. The fixture fixes the frame time so
 * that each Frame gives one FixedUpdate, which the exact lists depend on.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace estrada {
namespace {

// Records every callback it gets, prefixed with its name.
struct Recorder : Component {
  // Not owned: it points at the test's vector, so entries written during OnDestroy can still be
  // read once the component is gone.
  std::vector<std::string>* log = nullptr;
  std::string id;
  Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void Note(const char* what) { log->push_back(id + "." + what); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<std::string> log;
  void SetUp() override { engine.SetFixedFrameTime(0.02); }  // one physics step a frame
};

// Awake and Start appear once in the expected list, although the object is switched off and on
// again. Destroy hides the object from Find at once, but its callbacks go on to the end of the
// next frame: FixedUpdate, Update and LateUpdate still run before OnDisable and OnDestroy.
TEST_F(LifecycleTest, FullOrderThroughOneObjectsLife) {
  GameObject* go = engine.CreateObject("A");
  go->AddComponent<Recorder>(&log, "a");
  engine.Frame();
  go->SetActive(false);
  go->SetActive(true);
  engine.Destroy(go);
  EXPECT_EQ(engine.Find("A"), nullptr) << "a destroyed object is no longer found";
  engine.Frame();
  std::vector<std::string> want = {"a.Awake",  "a.OnEnable",   "a.Start",      "a.FixedUpdate",
                                   "a.Update", "a.LateUpdate", "a.OnDisable",  "a.OnEnable",
                                   "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable",
                                   "a.OnDestroy"};
  EXPECT_EQ(log, want);
}

TEST_F(LifecycleTest, InactiveObjectIsAwokenOnlyWhenActivated) {
  GameObject* parent = engine.CreateObject("P");
  GameObject* child = engine.CreateObject("C", &parent->transform());
  // The parent must be off before the component is added, otherwise Awake would be delivered
  // straight away and the log would not be empty.
  parent->SetActive(false);
  child->AddComponent<Recorder>(&log, "c");
  engine.Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  // Both callbacks come from inside SetActive, before another frame runs; Start is left for the
  // next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  engine.Frame();
  EXPECT_EQ(log[2], "c.Start");
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
  GameObject* go = engine.CreateObject("A");
  auto* r = go->AddComponent<Recorder>(&log, "a");
  // Awake and OnEnable have already been delivered by AddComponent, so switching off here adds
  // OnDisable and leaves only Start outstanding.
  r->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  log.clear();
  r->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                           "a.LateUpdate"}));
}

// Awoken, then held back from its Start for a few frames by its own switch, its object's or its
// parent's: it starts once, in the frame after it is back, before that frame's Update.
TEST_F(LifecycleTest, AStartHeldBackByAnySwitchRunsOnceWhenBack) {
  enum class Held { Disabled, Inactive, ParentInactive };
  for (Held held : {Held::Disabled, Held::Inactive, Held::ParentInactive}) {
    SCOPED_TRACE(static_cast<int>(held));
    log.clear();
    GameObject* parent = engine.CreateObject("P");
    GameObject* go = engine.CreateObject("A", &parent->transform());
    auto* r = go->AddComponent<Recorder>(&log, "a");
    // Switches off, or back on, whichever of the three levels this round tests; the expected log
    // is the same for each.
    auto hold = [&](bool on) {
      if (held == Held::Disabled) r->SetEnabled(!on);
      if (held == Held::Inactive) go->SetActive(!on);
      if (held == Held::ParentInactive) parent->SetActive(!on);
    };
    hold(true);
    engine.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    log.clear();
    hold(false);
    hold(true);  // back and held again within one frame: still no Start
    engine.Frame();
    hold(false);
    engine.Frames(2);
    // The short return leaves just an OnEnable and OnDisable pair. Of the two frames after the
    // final return, only the first has a Start, ahead of its FixedUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start",
                                             "a.FixedUpdate", "a.Update", "a.LateUpdate",
                                             "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    // Removes this round's objects before the next round creates others with the same names. Their
    // last callbacks land in the shared log, which the next round clears first.
    engine.Destroy(parent);
    engine.Frame();
  }
}

TEST_F(LifecycleTest, BatchDeliversAwakeAfterTheWholeBatchIsWired) {
  struct ReadsPeer : Component {
    Ref<GameObject> peer;
    bool sawPeer = false;
    void Awake() override { sawPeer = static_cast<bool>(peer); }
  };
  // Inside a batch Awake is held back until EndBatch. Without it AddComponent would call Awake
  // before peer is assigned, and sawPeer would stay false.
  engine.BeginBatch();
  auto* reader = engine.CreateObject("R")->AddComponent<ReadsPeer>();
  reader->peer = engine.CreateObject("Peer");  // wired after AddComponent, as builders do
  engine.EndBatch();
  EXPECT_TRUE(reader->sawPeer);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndWeakRefsEmptyAfterward) {
  GameObject* go = engine.CreateObject("A");
  auto* r = go->AddComponent<Recorder>(&log, "a");
  Ref<GameObject> goRef = go;
  Ref<Recorder> compRef = r;
  engine.Frame();
  struct Killer : Component {
    Ref<GameObject> target;
    bool stillThereAfterDestroy = false;
    void Update() override {
      // The Ref turns empty once the target is freed, so later passes return here and the result
      // noted below is not overwritten.
      if (!target) return;
      Destroy(target.get());
      // Read straight after Destroy, within the same Update, to show that the reference still
      // holds until the frame ends.
      stillThereAfterDestroy = static_cast<bool>(target);
    }
  };
  auto* k = engine.CreateObject("K")->AddComponent<Killer>();
  k->target = go;
  engine.Frame();  // Killer starts
  engine.Frame();  // Killer destroys
  EXPECT_TRUE(k->stillThereAfterDestroy) << "destroy takes effect at the end of the frame";
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(log.back(), "a.OnDestroy");
}

// Only the parent is passed to Destroy; the child's weak reference must empty and its component
// must still get OnDestroy.
TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
  GameObject* p = engine.CreateObject("P");
  GameObject* c = engine.CreateObject("C", &p->transform());
  c->AddComponent<Recorder>(&log, "c");
  Ref<GameObject> childRef = c;
  engine.Destroy(p);
  engine.Frame();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(log.back(), "c.OnDestroy");
}

TEST_F(LifecycleTest, ComponentDestroyLeavesTheObject) {
  GameObject* go = engine.CreateObject("A");
  auto* r = go->AddComponent<Recorder>(&log, "a");
  Ref<Recorder> ref = r;
  engine.Destroy(r);
  // The lookup stops finding the component as soon as Destroy is called, while the object itself
  // is freed only by the following frame.
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  engine.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.Find("A"), go);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    std::vector<std::string>* log;
    explicit Spawner(std::vector<std::string>* l) : log(l) {}
    bool done = false;
    void Update() override {
      // Update runs again in the second frame; without this flag a second B would be created and
      // its callbacks would mix into the log.
      if (done) return;
      done = true;
      gameObject()->engine().CreateObject("B")->AddComponent<Recorder>(log, "b");
    }
  };
  engine.CreateObject("S")->AddComponent<Spawner>(&log);
  engine.Frame();
  // Awake and OnEnable run within the spawning Update. The new component gets none of the
  // remaining callbacks of that frame, not even LateUpdate, because it has not started.
  EXPECT_EQ(log, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  engine.Frame();
  EXPECT_EQ(log[2], "b.Start");
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeWithAClampOnLongFrames) {
  // Undoes the fixture's fixed frame time so that the durations handed to Frame count.
  engine.SetFixedFrameTime(0);
  struct Count : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = engine.CreateObject("A")->AddComponent<Count>();
  engine.Frame(0.0);
  for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
  EXPECT_EQ(c->fixed, 50);  // one second of 0.02 s steps
  // With the scale at zero a whole second of real time adds no physics step, so the count stays at
  // 50.
  engine.time().timeScale = 0;
  engine.Frame(1.0);
  EXPECT_EQ(c->fixed, 50);
  engine.time().timeScale = 1;
  engine.Frame(10.0);  // a stall: at most maximumDeltaTime of physics
  // Unclamped, 10 s would add 500 steps of 0.02 s. The bound leaves room for 17, which is 0.34 s
  // of physics.
  EXPECT_LE(c->fixed, 50 + 17);
}

}  // namespace
}  // namespace estrada
