#include "physics_fixture.h"

namespace estrada {
namespace {

// A body sliding through a static trigger volume on the ground.
class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override { Build(); }
  void Build() {
    Ground();
    trigger = TriggerBox({0, 1, 10}, {6, 2, 2}, "Radar");
    triggerLog = trigger->AddComponent<TriggerLog>();
    box = Box({0, 0.5f, 0}, {1, 1, 1}, 50, "Player");
    boxLog = box->AddComponent<TriggerLog>();
    rb = box->GetComponent<Rigidbody>();
  }
  // Puts the box inside the volume by physics (a push, not a teleport).
  void SlideIn() {
    rb->SetVelocity({0, 0, 10});
    for (int i = 0; i < 120 && triggerLog->events.empty(); ++i) engine.Frame();
    rb->SetVelocity({});
    rb->SetConstraints(kFreezeAll);
    engine.Frames(5);
  }
  GameObject* trigger = nullptr;
  GameObject* box = nullptr;
  TriggerLog* triggerLog = nullptr;
  TriggerLog* boxLog = nullptr;
  Rigidbody* rb = nullptr;
};

TEST_F(TriggerTest, EnterOnceAndExitOnceOnBothObjectsWithTheOtherTag) {
  rb->SetVelocity({0, 0, 8});
  for (int i = 0; i < 180; ++i) engine.Frame();
  ASSERT_GT(box->transform().position().z, 12);  // went right through
  EXPECT_EQ(triggerLog->events, (std::vector<std::string>{"enter Player", "exit Player"}));
  EXPECT_EQ(boxLog->events, (std::vector<std::string>{"enter Radar", "exit Radar"}));
  EXPECT_EQ(world().triggerPairCount(), 0u);
}

TEST_F(TriggerTest, SwitchingOffInsideGivesOneExit) {
  struct Case {
    const char* name;
    void (*off)(Engine&, GameObject* box);
    bool boxHearsIt;  // the switched-off object's own components still get the exit
  };
  const Case cases[] = {
      {"collider disabled",
       [](Engine&, GameObject* b) { b->GetComponent<BoxCollider>()->SetEnabled(false); }, true},
      {"object deactivated", [](Engine&, GameObject* b) { b->SetActive(false); }, false},
      {"object destroyed", [](Engine& e, GameObject* b) { e.Destroy(b); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh volume and box.
    for (Ref<GameObject> go : {Ref<GameObject>(trigger), Ref<GameObject>(box)})
      if (go) engine.DestroyImmediate(go.get());
    engine.Frames(2);
    Build();
    SlideIn();
    ASSERT_EQ(triggerLog->events, std::vector<std::string>{"enter Player"});
    c.off(engine, box);
    engine.Frames(30);
    EXPECT_EQ(triggerLog->Count("exit Player"), 1);
    EXPECT_EQ(triggerLog->Count("enter Player"), 1);
    if (c.boxHearsIt) {
      EXPECT_EQ(boxLog->events, (std::vector<std::string>{"enter Radar", "exit Radar"}));
    }
  }
}

TEST_F(TriggerTest, StaticTriggerIgnoresStaticColliders) {
  GameObject* wall = engine.CreateObject("Wall");
  wall->transform().localPosition = {0, 1, 10};
  wall->AddComponent<BoxCollider>()->size = {1, 1, 1};
  engine.Frames(10);
  EXPECT_TRUE(triggerLog->events.empty());
}

TEST_F(TriggerTest, TriggerOnAMovingBodyFollowsItAndReportsToTheBody) {
  // A trigger child of the box (like the re-entry volume on a truck) meets a walking figure.
  GameObject* child = engine.CreateObject("TriggerEntrar", &box->transform());
  child->tag = "Player";
  child->transform().localPosition = {0, 2, 3};
  auto* tc = child->AddComponent<BoxCollider>();
  tc->isTrigger = true;
  tc->size = {1, 1, 1};
  // Above the box's own body, so only the trigger reaches it.
  GameObject* walker = Box({0, 2.5f, 7}, {0.5f, 1, 0.5f}, 70, "Personagem");
  walker->GetComponent<Rigidbody>()->SetKinematic(true);
  auto* walkerLog = walker->AddComponent<TriggerLog>();
  rb->SetVelocity({0, 0, 10});
  for (int i = 0; i < 150 && walkerLog->events.empty(); ++i) engine.Frame();
  EXPECT_EQ(walkerLog->Count("enter Player"), 1);
  EXPECT_EQ(boxLog->Count("enter Personagem"), 1);
}

}  // namespace
}  // namespace estrada
