// The per-hook lists: each frame pass visits only the components that have the hook and may run,
// in attach order, and follows every change of state, including changes made inside a pass.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine.h"

namespace estrada {
namespace {

// Notes its Update and runs an optional action from it.
struct Ticker : Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  std::function<void()> onUpdate;
  Ticker(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void Update() override {
    log->push_back(id);
    if (onUpdate) onUpdate();
  }
};

struct LateOnly : Component {
  int late = 0;
  void LateUpdate() override { ++late; }
};

struct Idle : Component {};

// A ticker whose passes only change what is seen or heard.
struct Dial : Ticker {
  using Ticker::Ticker;
  bool presentsOnly() const override { return true; }
};

class HookListTest : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<std::string> log;
  void SetUp() override { engine.SetFixedFrameTime(0.02); }
  Ticker* Add(GameObject* go, const char* id) { return go->AddComponent<Ticker>(&log, id); }
  std::vector<std::string> Frame() {
    log.clear();
    engine.Frame();
    return log;
  }
};

TEST_F(HookListTest, OnlyComponentsWithTheHookStayOnItsList) {
  GameObject* go = engine.CreateObject("A");
  for (int i = 0; i < 5; ++i) go->AddComponent<Idle>();
  go->AddComponent<LateOnly>();
  Add(go, "t");
  engine.Frame();  // the first pass finds the empty defaults
  engine.Frame();
  EXPECT_EQ(engine.HookCount(Engine::kHookUpdate), 1u);
  EXPECT_EQ(engine.HookCount(Engine::kHookLateUpdate), 1u);
  EXPECT_EQ(engine.HookCount(Engine::kHookFixedUpdate), 0u);
  go->SetActive(false);
  EXPECT_EQ(engine.HookCount(Engine::kHookUpdate), 0u);
  go->SetActive(true);
  EXPECT_EQ(engine.HookCount(Engine::kHookUpdate), 1u);
  EXPECT_EQ(engine.HookCount(Engine::kHookLateUpdate), 1u) << "a dropped hook stays dropped";
  EXPECT_EQ(engine.HookCount(Engine::kHookFixedUpdate), 0u);
}

TEST_F(HookListTest, ReenabledComponentsRunInAttachOrderNotInOrderOfReturn) {
  GameObject* go = engine.CreateObject("A");
  Ticker* a = Add(go, "a");
  Ticker* b = Add(go, "b");
  GameObject* other = engine.CreateObject("B");
  Add(other, "c");
  engine.Frame();
  b->SetEnabled(false);
  other->SetActive(false);
  a->SetEnabled(false);
  EXPECT_TRUE(Frame().empty());
  other->SetActive(true);
  a->SetEnabled(true);
  b->SetEnabled(true);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HookListTest, ChangesInsideAPassFollowThePassOverEveryComponent) {
  // a switches off b (later: skipped this pass) and switches on c and z: c comes earlier than
  // a, so it waits for the next pass; z comes later and runs in this one.
  GameObject* go = engine.CreateObject("A");
  Ticker* c = Add(go, "c");
  Ticker* a = Add(go, "a");
  Ticker* b = Add(go, "b");
  Ticker* z = Add(go, "z");
  engine.Frame();
  c->SetEnabled(false);
  z->SetEnabled(false);
  a->onUpdate = [&] {
    b->SetEnabled(false);
    c->SetEnabled(true);
    z->SetEnabled(true);
  };
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "z"}));
  a->onUpdate = nullptr;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"c", "a", "z"}));
}

TEST_F(HookListTest, ComponentsDestroyedDuringAPassAreSkippedAndFreed) {
  GameObject* first = engine.CreateObject("First");
  GameObject* doomed = engine.CreateObject("Doomed");
  GameObject* last = engine.CreateObject("Last");
  Ticker* f = Add(first, "f");
  Add(doomed, "d");
  Add(last, "l");
  engine.Frame();
  f->onUpdate = [&] { engine.DestroyImmediate(doomed); };
  EXPECT_EQ(Frame(), (std::vector<std::string>{"f", "l"}));
  f->onUpdate = nullptr;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"f", "l"}));
  EXPECT_EQ(engine.HookCount(Engine::kHookUpdate), 2u);
  // A deferred destroy of a component and a scene-wide teardown leave the lists clean too.
  engine.Destroy(last->GetComponent<Ticker>());
  EXPECT_EQ(Frame(), (std::vector<std::string>{"f"})) << "a destroyed component stops at once";
  EXPECT_EQ(engine.HookCount(Engine::kHookUpdate), 1u);
  engine.DestroyImmediate(first);
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(engine.HookCount(Engine::kHookUpdate), 0u);
}

TEST_F(HookListTest, ReparentingUnderAnInactiveObjectTakesItOffTheLists) {
  GameObject* off = engine.CreateObject("Off");
  GameObject* go = engine.CreateObject("A");
  Add(go, "a");
  engine.Frame();
  off->SetActive(false);
  go->transform().SetParent(&off->transform());
  EXPECT_TRUE(Frame().empty());
  go->transform().SetParent(nullptr);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a"}));
}

TEST_F(HookListTest, AnEngineThatPresentsNothingNeverRunsWhatOnlyPresents) {
  for (bool presenting : {true, false}) {
    SCOPED_TRACE(presenting ? "presenting" : "presenting nothing");
    Engine e;
    e.SetFixedFrameTime(0.02);
    e.SetPresenting(presenting);
    GameObject* go = e.CreateObject("A");
    go->AddComponent<Dial>(&log, "dial");
    go->AddComponent<Ticker>(&log, "logic");
    const std::vector<std::string> both{"dial", "logic"}, logic{"logic"};
    for (int i = 0; i < 3; ++i) {
      log.clear();
      e.Frame();
      EXPECT_EQ(log, presenting ? both : logic);
      // Off and on again, and switched off and on: what only presents stays out.
      go->SetActive(i % 2 == 1);
      go->SetActive(true);
      for (Dial* d : go->GetComponents<Dial>()) {
        d->SetEnabled(false);
        d->SetEnabled(true);
      }
    }
    EXPECT_EQ(e.HookCount(Engine::kHookUpdate), presenting ? 2u : 1u);
  }
}

}  // namespace
}  // namespace estrada
