#include "platform/world/walk_animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace estrada {
namespace {

// A figure with two arms and two legs below a hip object; the arms start bent forward so the
// rest pose is not the identity.
class WalkAnimatorTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* figure = nullptr;
  WalkAnimator* walk = nullptr;
  Quat armRest = Quat::Euler(-10, 0, 0);

  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    figure = engine.CreateObject("Walker");
    GameObject* hips = engine.CreateObject("Hips", &figure->transform());
    for (const char* n : {"ArmL", "ArmR"})
      engine.CreateObject(n, &figure->transform())->transform().localRotation = armRest;
    for (const char* n : {"LegL", "LegR"}) engine.CreateObject(n, &hips->transform());
    walk = figure->AddComponent<WalkAnimator>();
    walk->limbs = {{"ArmL", 1}, {"ArmR", -1}, {"Hips/LegL", -1}, {"Hips/LegR", 1}};
    walk->amplitude = 25;
    walk->strideLength = 1.5f;
  }
  Quat Rot(const char* path) { return figure->transform().Find(path)->localRotation; }
  // Pitch of a limb relative to its rest pose, degrees (positive about +x).
  float Swing(const char* path, Quat rest = Quat::identity()) {
    Vec3 f = rest.inverse() * Rot(path) * Vec3::forward();
    return -std::atan2(f.y, f.z) * 57.2957795f;
  }
  void Walk(int frames, float speed) {
    for (int i = 0; i < frames; ++i) {
      figure->transform().localPosition += Vec3{0, 0, speed / 60.0f};
      engine.Frame();
    }
  }
};

TEST_F(WalkAnimatorTest, StandingStillKeepsTheRestPose) {
  engine.Frames(90);
  EXPECT_NEAR(Swing("ArmL", armRest), 0, 1e-3f);
  EXPECT_NEAR(Swing("Hips/LegR"), 0, 1e-3f);
  EXPECT_FLOAT_EQ(walk->swing(), 0);
}

TEST_F(WalkAnimatorTest, WalkingSwingsOppositeLimbsAgainstEachOtherWithinTheAmplitude) {
  float peak = 0;
  int checked = 0;
  for (int i = 0; i < 180; ++i) {
    Walk(1, 1.4f);
    float armL = Swing("ArmL", armRest), armR = Swing("ArmR", armRest);
    float legL = Swing("Hips/LegL"), legR = Swing("Hips/LegR");
    peak = std::max(peak, std::abs(armL));
    EXPECT_LE(std::abs(armL), 25.01f);
    EXPECT_LE(std::abs(legL), 25.01f);
    if (std::abs(armL) > 1) {
      ++checked;
      EXPECT_NEAR(armL, -armR, 1e-2f);
      EXPECT_NEAR(armL, -legL, 1e-2f);  // the left arm goes with the right leg
      EXPECT_NEAR(legL, -legR, 1e-2f);
    }
  }
  EXPECT_GT(checked, 60);
  EXPECT_GT(peak, 20.0f) << "a steady walk reaches nearly the whole amplitude";
}

TEST_F(WalkAnimatorTest, TheSwingFollowsDistanceAndSettlesWhenStopping) {
  Walk(60, 3.0f);  // into a steady walk
  float before = walk->swing();
  Walk(30, 3.0f);  // 1.5 m later, one stride, the swing is where it was
  EXPECT_NEAR(walk->swing(), before, 1.0f);
  Walk(4, 3.0f);
  ASSERT_GT(std::abs(walk->swing()), 5.0f);
  before = walk->swing();
  // A jump of two and a half strides is a teleport: counted, it would flip the swing.
  figure->transform().localPosition += Vec3{0, 0, 3.75f};
  engine.Frame();
  EXPECT_GT(walk->swing() * before, 0.0f);
  EXPECT_LE(std::abs(walk->swing()), std::abs(before));
  engine.Frames(60);  // stopped for a second
  EXPECT_NEAR(Swing("ArmL", armRest), 0, 0.1f);
  EXPECT_NEAR(Swing("Hips/LegL"), 0, 0.1f);
}

}  // namespace
}  // namespace estrada
