#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace estrada {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, ChildPoseFollowsParentRotationAndScale) {
  Engine engine;
  GameObject* p = engine.CreateObject("P");
  p->transform().localPosition = {10, 0, 0};
  p->transform().localRotation = Quat::Euler(0, 90, 0);
  p->transform().localScale = {2, 2, 2};
  GameObject* c = engine.CreateObject("C", &p->transform());
  c->transform().localPosition = {0, 0, 1};
  ExpectNear(c->transform().position(), {12, 0, 0});  // +z turned 90 degrees about y is +x
  ExpectNear(c->transform().forward(), {1, 0, 0});
  c->transform().SetPosition({10, 4, 0});
  ExpectNear(c->transform().localPosition, {0, 2, 0});
}

TEST(TransformTest, ReparentingKeepsWorldPoseAndRefusesCycles) {
  Engine engine;
  GameObject* a = engine.CreateObject("A");
  GameObject* b = engine.CreateObject("B");
  a->transform().localPosition = {5, 0, 0};
  b->transform().localPosition = {1, 2, 3};
  b->transform().SetParent(&a->transform());
  ExpectNear(b->transform().position(), {1, 2, 3});
  ExpectNear(b->transform().localPosition, {-4, 2, 3});
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(TransformTest, ActiveInHierarchyFollowsTheParents) {
  Engine engine;
  GameObject* a = engine.CreateObject("A");
  GameObject* b = engine.CreateObject("B", &a->transform());
  a->SetActive(false);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(b->activeInHierarchy());
}

}  // namespace
}  // namespace estrada
