#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/joint.h"

namespace estrada {
namespace {

struct DropCase {
  const char* name;
  float height;     // metres, box centre
  float downSpeed;  // m/s at release
};

TEST_F(PhysicsTest, FallingBoxRestsOnGroundMeshWithoutTunnelling) {
  const DropCase cases[] = {
      {"gentle", 5, 0}, {"fast", 10, 40}, {"faster than a box per step", 30, 80}};
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    e.SetFixedFrameTime(1.0 / 60);
    GameObject* g = e.CreateObject("Ground");
    g->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(200, 200);
    GameObject* b = e.CreateObject("Box");
    b->transform().localPosition = {0, c.height, 0};
    b->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* rb = b->AddComponent<Rigidbody>();
    rb->SetMass(500);
    rb->SetVelocity({0, -c.downSpeed, 0});
    float lowest = 1e9f;
    for (int i = 0; i < 240; ++i) {
      e.Frame();
      lowest = std::min(lowest, b->transform().position().y);
    }
    EXPECT_GT(lowest, 0.2f) << "sank to the centre";
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  }
}

TEST_F(PhysicsTest, KinematicToggleKeepsThePoseAndReleasesIt) {
  Ground();
  GameObject* b = Box({0, 6, 0}, {1, 1, 1}, 200);
  auto* rb = b->GetComponent<Rigidbody>();
  engine.Frames(30);  // falling
  rb->SetKinematic(true);
  Vec3 held = b->transform().position();
  Quat heldRot = b->transform().rotation();
  engine.Frames(60);
  EXPECT_EQ(b->transform().position(), held);
  EXPECT_EQ(b->transform().rotation(), heldRot);
  EXPECT_EQ(rb->velocity(), Vec3{});
  // Moved while frozen (a tow to the workshop), then released: it drops from the new place.
  b->transform().SetPosition({20, 3, 0});
  engine.Frames(10);
  EXPECT_EQ(b->transform().position(), (Vec3{20, 3, 0}));
  rb->SetKinematic(false);
  engine.Frames(180);
  // Landing on the mesh may skid it a little, never far.
  EXPECT_NEAR(b->transform().position().x, 20, 0.25f);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, TeleportKeepsVelocityOfDynamicBody) {
  GameObject* b = Box({0, 100, 0}, {1, 1, 1}, 10);
  auto* rb = b->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({3, 0, 0});
  engine.Frames(30);
  EXPECT_NEAR(b->transform().position().x, 1.5f, 0.05f);
  b->transform().SetPosition({-50, 100, 0});
  engine.Frames(30);
  EXPECT_NEAR(b->transform().position().x, -48.5f, 0.05f);
}

TEST_F(PhysicsTest, ForcesAndCentreOfMass) {
  engine.SetFixedFrameTime(0.02);  // one step per frame
  GameObject* b = Box({0, 100, 0}, {2, 2, 2}, 100);
  auto* rb = b->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  EXPECT_EQ(rb->centerOfMass(), Vec3{});
  // 1 s of 200 N on 100 kg: 2 m/s.
  for (int i = 0; i < 50; ++i) {
    rb->AddForce({200, 0, 0});
    engine.Frame();
  }
  EXPECT_NEAR(rb->velocity().x, 2.0f, 0.01f);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-5f);
  // Off-centre push spins it.
  rb->AddForceAtPosition({0, 0, 100}, b->transform().position() + Vec3{1, 0, 0},
                         ForceMode::Impulse);
  engine.Frame();
  EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.1f);
  rb->SetCenterOfMass({0, -0.5f, 0});
  engine.Frame();
  EXPECT_NEAR(rb->worldCenterOfMass().y - b->transform().position().y, -0.5f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastReportsPointNormalDistanceAndSkipsTriggersWhenAsked) {
  GameObject* g = Ground();
  GameObject* t = TriggerBox({0, 2, 0}, {4, 1, 4}, "Radar");
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 50, kAllLayers,
                              QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject(), t);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 50, kAllLayers,
                              QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), g);
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_FALSE(world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 5, kAllLayers,
                               QueryTriggerInteraction::Ignore));
  // Layer mask: the ground's layer left out.
  EXPECT_FALSE(
      world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 50, ~1u, QueryTriggerInteraction::Ignore));
  // Bad input is refused, not crashed on.
  EXPECT_FALSE(world().Raycast({0, 10, 0}, {0, 0, 0}, &hit));
  EXPECT_FALSE(world().Raycast({NAN, 10, 0}, {0, -1, 0}, &hit));
}

TEST_F(PhysicsTest, LayerMatrixLetsARouteLineLayerPassThroughTheGround) {
  Ground();
  world().IgnoreLayerCollision(17, 0);
  GameObject* line = Box({0, 2, 0}, {1, 1, 1}, 1);
  line->layer = 17;
  GameObject* box = Box({5, 2, 0}, {1, 1, 1}, 1);
  engine.Frames(90);
  EXPECT_LT(line->transform().position().y, -2);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  EXPECT_TRUE(world().GetIgnoreLayerCollision(0, 17));
}

TEST_F(PhysicsTest, ChildCollidersMakeOneCompoundBody) {
  Ground();
  GameObject* root = engine.CreateObject("Cart");
  root->transform().localPosition = {0, 3, 0};
  for (float x : {-2.0f, 2.0f}) {
    GameObject* c = engine.CreateObject("Block", &root->transform());
    c->transform().localPosition = {x, 0, 0};
    c->AddComponent<BoxCollider>()->size = {1, 1, 1};
  }
  root->AddComponent<Rigidbody>()->SetMass(100);
  engine.Frames(180);
  // Resting on both blocks, level, and the centre of mass between them.
  EXPECT_NEAR(root->transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(AngleBetween(root->transform().rotation(), Quat::identity()), 1.0f);
  EXPECT_NEAR(root->GetComponent<Rigidbody>()->centerOfMass().x, 0, 1e-5f);
}

TEST_F(PhysicsTest, HingeHoldsABodyAtItsAnchorAndBreaksOnDemand) {
  GameObject* b = Box({0, 10, 2}, {0.5f, 0.5f, 0.5f}, 10);
  auto* hinge = b->AddComponent<HingeJoint>();
  hinge->anchor = {0, 0, -2};  // the world point (0, 10, 0)
  hinge->axis = {1, 0, 0};
  float lowest = 1e9f;
  for (int i = 0; i < 120; ++i) {
    engine.Frame();
    lowest = std::min(lowest, b->transform().position().y);
    ASSERT_NEAR(Distance(b->transform().position(), {0, 10, 0}), 2, 0.03f);
  }
  EXPECT_LT(lowest, 8.1f);  // swung through the bottom
  hinge->Break();
  engine.Frames(60);
  EXPECT_LT(b->transform().position().y, 5);
  EXPECT_EQ(b->GetComponent<HingeJoint>(), nullptr);
}

}  // namespace
}  // namespace estrada

namespace estrada {
namespace {

TEST_F(PhysicsTest, StaticCollidersAreWhereTheyWereBuiltUnderAMovedParent) {
  // Built under a parent placed after the collider: the one pose physics reads of a static
  // object must be the settled one, taken at the first step, not the one at creation.
  GameObject* root = engine.CreateObject("Mundo");
  GameObject* wall = engine.CreateObject("Parede", &root->transform());
  wall->isStatic = true;
  wall->transform().localPosition = {0, 1, 0};
  wall->AddComponent<BoxCollider>()->size = {2, 2, 2};
  root->transform().localPosition = {50, 0, 0};
  engine.Frames(2);
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({50, 10, 0}, {0, -1, 0}, &hit, 20));
  EXPECT_NEAR(hit.point.y, 2, 1e-3f);
  EXPECT_FALSE(world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 20));
}

TEST_F(PhysicsTest, LayerChangesReachEveryColliderAndMovedObstaclesAreFollowed) {
  // Steps read only what changed: a static wall is read once, yet a later change of its layer
  // (or of a moving obstacle's) still reaches the filter; an obstacle that is not static is
  // followed wherever code puts it.
  GameObject* wall = engine.CreateObject("Parede");
  wall->isStatic = true;
  wall->transform().localPosition = {0, 1, 0};
  wall->AddComponent<BoxCollider>()->size = {2, 2, 2};
  GameObject* gate = engine.CreateObject("Cancela");
  gate->transform().localPosition = {20, 1, 0};
  gate->AddComponent<BoxCollider>()->size = {2, 2, 2};
  engine.Frames(3);
  RaycastHit hit;
  const uint32_t notLayer5 = ~(1u << 5);
  ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 20, notLayer5));
  wall->layer = 5;
  gate->layer = 5;
  engine.Frame();
  EXPECT_FALSE(world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 20, notLayer5));
  EXPECT_FALSE(world().Raycast({20, 10, 0}, {0, -1, 0}, &hit, 20, notLayer5));
  ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, &hit, 20));
  EXPECT_EQ(hit.collider->gameObject(), wall);
  gate->transform().localPosition = {40, 1, 0};
  engine.Frame();
  EXPECT_FALSE(world().Raycast({20, 10, 0}, {0, -1, 0}, &hit, 20));
  ASSERT_TRUE(world().Raycast({40, 10, 0}, {0, -1, 0}, &hit, 20));
  EXPECT_EQ(hit.collider->gameObject(), gate);
  // Taken out of the world and put back: a removed collider is never read again, a new one is.
  engine.Destroy(gate);
  GameObject* post = engine.CreateObject("Poste");
  post->transform().localPosition = {60, 1, 0};
  post->AddComponent<BoxCollider>()->size = {1, 2, 1};
  engine.Frames(2);
  EXPECT_FALSE(world().Raycast({40, 10, 0}, {0, -1, 0}, &hit, 20));
  EXPECT_TRUE(world().Raycast({60, 10, 0}, {0, -1, 0}, &hit, 20));
}

}  // namespace
}  // namespace estrada
