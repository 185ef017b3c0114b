#include "platform/world/rail_runner.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace estrada {
namespace {

TEST(RailRunner, CarsKeepTheirPlacesAlongTheLineAndTheTrainStandsAtItsEnd) {
  Engine engine;
  engine.SetFixedFrameTime(0.25);
  GameObject* train = engine.CreateObject("Trem");
  // 100 m north, then 50 m east.
  auto* run = train->AddComponent<RailRunner>();
  run->line = {{0, 0, 0}, {0, 0, 100}, {50, 0, 100}};
  run->carOffsets = {0, 20};
  run->speed = 40;  // 10 m a frame
  run->front = 90;
  run->heightOverLine = 0.5f;
  GameObject* loco = engine.CreateObject("Locomotiva", &train->transform());
  GameObject* wagon = engine.CreateObject("Vagao", &train->transform());
  EXPECT_FLOAT_EQ(run->length(), 150);

  engine.Frame();  // placed at the start, then 10 m on: front at 100 m, the corner
  engine.Frame();  // 110 m: the locomotive 10 m east of the corner, the wagon 10 m before it
  Vec3 l = loco->transform().position(), w = wagon->transform().position();
  EXPECT_NEAR(l.x, 10, 1e-3f);
  EXPECT_NEAR(l.z, 100, 1e-3f);
  EXPECT_NEAR(l.y, 0.5f, 1e-4f);
  EXPECT_NEAR(w.x, 0, 1e-3f);
  EXPECT_NEAR(w.z, 90, 1e-3f);
  EXPECT_NEAR(loco->transform().rotation().eulerAngles().y, 90, 0.1f);  // heading east
  EXPECT_NEAR(wagon->transform().rotation().eulerAngles().y, 0, 0.1f);  // still heading north

  engine.Frames(20);  // well past the end: the front stands on the last point
  EXPECT_FLOAT_EQ(run->front, 150);
  EXPECT_NEAR(loco->transform().position().x, 50, 1e-3f);
  EXPECT_NEAR(wagon->transform().position().x, 30, 1e-3f);
}

}  // namespace
}  // namespace estrada
