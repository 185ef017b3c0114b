#include "platform/world/wipers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/world/graphics_settings.h"
#include "platform/world/wet_surface.h"

namespace estrada {
namespace {

// A windscreen 2 m wide and 1 m tall with one arm turning at its lower left, a switch, and the
// rain on it; 50 frames a game second.
struct Glass : ::testing::Test {
  Engine e;
  GameObject* glass = nullptr;
  GameObject* knob = nullptr;
  Wipers* wipers = nullptr;
  GlassRain* rain = nullptr;
  void SetUp() override {
    Random::Seed(7);
    Graphics().Reset();
    e.SetFixedFrameTime(0.02);
    glass = e.CreateObject("Vidro");
    knob = e.CreateObject("Limpadores");
    knob->SetActive(false);
    wipers = glass->AddComponent<Wipers>();
    wipers->running = knob;
    GameObject* pivot = e.CreateObject("Pivo", &glass->transform());
    pivot->transform().localPosition = {-0.5f, 0, 0};
    GameObject* blade = e.CreateObject("Braco", &pivot->transform());
    blade->transform().localPosition = {0.45f, 0, 0};
    wipers->arms.push_back({&pivot->transform(), {-0.5f, 0}, 0.9f});
    GameObject* drops = e.CreateObject("VidroExternoChuva", &glass->transform());
    drops->AddComponent<MeshRenderer>();
    rain = drops->AddComponent<GlassRain>();
    rain->wipers = wipers;
  }
  void TearDown() override { Graphics().Reset(); }
  void Run(float seconds) { e.Frames(static_cast<int>(std::lround(seconds / 0.02f))); }
  Vec3 Tip() const { return wipers->arms[0].pivot->GetChild(0)->position(); }
};

TEST_F(Glass, TheArmsSweepWhileSwitchedOnAndComeBackToRestWhenSwitchedOff) {
  Run(1);
  EXPECT_EQ(wipers->angle(), 0) << "stopped at rest";
  knob->SetActive(true);
  float widest = 0;
  for (int i = 0; i < 40; ++i) {  // the first stroke: 0.8 s up
    e.Frame();
    widest = std::max(widest, wipers->angle());
  }
  EXPECT_NEAR(widest, wipers->sweepDegrees, 0.5f);
  // The arm's object turns with the angle: its tip on the arc from +x towards +y.
  float a = wipers->angle() * 3.14159265f / 180;
  Vec3 tip = Tip();
  EXPECT_NEAR(tip.x, -0.5f + 0.45f * std::cos(a), 1e-3f);
  EXPECT_NEAR(tip.y, 0.45f * std::sin(a), 1e-3f);
  Run(0.4f);  // halfway down again, then switched off: it finishes the stroke and stays
  knob->SetActive(false);
  EXPECT_TRUE(wipers->sweeping());
  Run(1);
  EXPECT_FALSE(wipers->sweeping());
  EXPECT_EQ(wipers->angle(), 0);
  Run(2);
  EXPECT_EQ(wipers->angle(), 0);
  EXPECT_NEAR(Tip().y, 0, 1e-4f);
}

TEST_F(Glass, DropsGatherOnlyInTheRainAndAreGoneWhenTheRainGlassIsOff) {
  Run(2);
  EXPECT_TRUE(rain->drops().empty()) << "a dry day";
  EXPECT_EQ(rain->GetComponent<MeshRenderer>()->mesh, nullptr);
  Graphics().rain = 1;
  Run(1);
  size_t first = rain->drops().size();
  EXPECT_NEAR(static_cast<float>(first), rain->dropsPerSecond, 3);
  Run(10);
  EXPECT_EQ(rain->drops().size(), static_cast<size_t>(rain->maxDrops)) << "a full glass";
  for (const GlassRain::Drop& d : rain->drops()) {
    EXPECT_LE(std::abs(d.at.x), 1.0f);
    EXPECT_GE(d.at.y, 0.0f);
    EXPECT_LE(d.at.y, 1.0f);
  }
  // One mesh of a hexagon per drop, wound both ways (seen from the cab and from outside).
  const auto& mesh = rain->GetComponent<MeshRenderer>()->mesh;
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->triangleCount(), 12u * rain->drops().size());
  EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
  rain->gameObject()->SetActive(false);  // the rain has stopped
  EXPECT_TRUE(rain->drops().empty());
}

TEST_F(Glass, AStrokeClearsTheGlassUnderItsArcAndTheRainComesBackOnIt) {
  Graphics().rain = 1;
  Run(6);
  // Well inside the arc (45 degrees up, halfway along the arm) and out of the arm's reach (the
  // right corner).
  const Vec2 swept{-0.1f, 0.45f}, beyond{0.85f, 0.85f};
  ASSERT_GT(rain->DropsNear(swept, 0.2f), 0);
  int outside = rain->DropsNear(beyond, 0.12f);
  ASSERT_GT(outside, 0);
  Graphics().rain = 0;  // so only the wiping changes the drops
  knob->SetActive(true);
  Run(1.6f);  // one whole stroke there and back
  knob->SetActive(false);
  Run(1);
  EXPECT_EQ(rain->DropsNear(swept, 0.2f), 0);
  EXPECT_EQ(rain->DropsNear(beyond, 0.12f), outside) << "the arm never reached there";
  Graphics().rain = 1;
  Run(3);
  EXPECT_GT(rain->DropsNear(swept, 0.2f), 0) << "new drops on the wiped glass";
}

struct WetCase {
  float rainSeconds, drySeconds;
  float wetness;  // expected afterwards
};

TEST(WetSurface, SoaksInTheRainThenDriesBackToItsOwnColour) {
  const WetCase cases[] = {
      {0, 0, 0},
      {4, 0, 0.5f},
      {8, 0, 1},
      {60, 0, 1},
      {60, 45, 0.5f},
      {60, 90, 0},
      {4, 2, 0.5f - 2.0f / 90},
  };
  for (const WetCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.rainSeconds << " s of rain, " << c.drySeconds << " s dry");
    Engine e;
    e.SetFixedFrameTime(0.02);
    GameObject* switchObj = e.CreateObject("PistaMolhada");
    GameObject* road = e.CreateObject("Estradas");
    auto* mr = road->AddComponent<MeshRenderer>();
    mr->color = {0.2f, 0.3f, 0.4f, 1};
    auto* wet = road->AddComponent<WetSurface>();
    wet->wetWhile = switchObj;
    switchObj->SetActive(false);
    e.Frame();
    switchObj->SetActive(c.rainSeconds > 0);
    e.Frames(static_cast<int>(std::lround(c.rainSeconds / 0.02f)));
    switchObj->SetActive(false);
    e.Frames(static_cast<int>(std::lround(c.drySeconds / 0.02f)));
    EXPECT_NEAR(wet->wetness(), c.wetness, 0.01f);
    EXPECT_NEAR(mr->sheen, c.wetness, 0.01f);
    float k = 1 - wet->darkening * wet->wetness();
    EXPECT_NEAR(mr->color.r, 0.2f * k, 1e-4f);
    EXPECT_NEAR(mr->color.b, 0.4f * k, 1e-4f);
    EXPECT_EQ(mr->color.a, 1);
  }
}

}  // namespace
}  // namespace estrada
