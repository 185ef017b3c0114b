/*
 * Drives a bare VehicleController with queued key events and checks the inputs that the
 * KeyboardDriver writes to it. Every test gets its own engine at a fixed 60 frames per second, so
 * a frame count stands for a set time. A queued key reaches the controller only through the frames
 * run after it, so each check has at least one frame before it.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/vehicle/keyboard_driver.h"

namespace estrada {
namespace {

class KeyboardDriverTest : public ::testing::Test {
 protected:
  Engine engine;
  VehicleController* v = nullptr;
  VehicleSettings settings;
  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    GameObject* car = engine.CreateObject("Carro");
    v = car->AddComponent<VehicleController>();
    // The controller reads the fixture's own settings through this pointer, so a test can switch
    // the control mode without leaking it into the next test.
    v->settings = &settings;
    engine.CreateObject("Teclado")->AddComponent<KeyboardDriver>()->target = v;
    engine.Frame();
  }
};

TEST_F(KeyboardDriverTest, KeysDriveAndLettingGoLeavesOtherInputsAlone) {
  engine.input().QueueKeyDown("w");
  engine.input().QueueKeyDown("a");
  engine.Frame();
  EXPECT_EQ(v->throttleInput, 1.0f);
  EXPECT_EQ(v->steerInput, -1.0f);
  engine.input().QueueKeyUp("w");
  engine.input().QueueKeyUp("a");
  engine.Frame();
  EXPECT_EQ(v->throttleInput, 0.0f) << "the frame a key is let go clears it";
  v->throttleInput = 0.6f;  // the on-screen pedal or the console
  engine.Frames(5);
  EXPECT_EQ(v->throttleInput, 0.6f) << "no key held: nothing is overwritten";
}

TEST_F(KeyboardDriverTest, InTiltModeTheSteeringKeysLeanAndReleaseRightsIt) {
  settings.mobileController = MobileController::Gyro;
  engine.input().QueueKeyDown("d");
  engine.Frames(6);
  // After 6 frames (0.1 s) the lean is only part way, which shows that it ramps. After 20 more it
  // must be exactly 1, so it also stops at the limit.
  EXPECT_GT(v->tiltInput, 0.2f);
  EXPECT_LT(v->tiltInput, 1.0f);
  engine.Frames(20);
  EXPECT_EQ(v->tiltInput, 1.0f);
  EXPECT_EQ(v->steerInput, 0.0f) << "tilt steers, not the wheel input";
  engine.input().QueueKeyUp("d");
  engine.Frames(20);
  EXPECT_EQ(v->tiltInput, 0.0f);
}

}  // namespace
}  // namespace estrada

namespace estrada {
namespace {

TEST_F(KeyboardDriverTest, LampKeysSwitchTheHeadlightsAndTheIndicators) {
  struct Press {
    const char* key;
    bool headlights;
    Indicator indicator;
  } presses[] = {{"l", true, Indicator::Off},    {"z", true, Indicator::Left},
                 {"c", true, Indicator::Right},  {"c", true, Indicator::Off},
                 {"x", true, Indicator::Hazard}, {"x", true, Indicator::Off},
                 {"l", false, Indicator::Off}};
  // Each row starts from the state the row before left: the first "c" replaces Left with Right,
  // and the second one turns Right off.
  for (const Press& p : presses) {
    engine.input().QueueKeyTap(p.key);
    engine.Frames(2);
    EXPECT_EQ(v->headlightsOn, p.headlights) << p.key;
    EXPECT_EQ(v->indicator(), p.indicator) << p.key;
  }
}

}  // namespace
}  // namespace estrada
