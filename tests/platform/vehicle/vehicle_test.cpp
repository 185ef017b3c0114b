/*
 * Simulates whole vehicles on a flat road and checks speed, braking, steering, fuel, triggers,
 * coupling, repeatability and the camera views. Most tests build a truck, let it settle, hold
 * inputs on its controller for a number of frames and then read the state back. Time is fixed at
 * 60 frames per second, so 60 frames are one simulated second however long they take to compute.
 * The bounds are mostly wide, since they ask for plausible behaviour rather than exact figures;
 * the steering ramps and the two-run comparison are strict.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_builder.h"

namespace estrada {
namespace {

// Keeps the trigger callbacks in the order they come, each with the tag of the other collider.
// Comparing the whole list therefore catches a repeated, missing or swapped event.
class TriggerLog : public Component {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(Collider* c) override { events.push_back("enter " + c->tag()); }
  void OnTriggerExit(Collider* c) override { events.push_back("exit " + c->tag()); }
};

// A flat road, 4 km long, with a truck at its start facing +z.
class VehicleTest : public ::testing::Test {
 protected:
  VehicleTest() {
    engine.SetFixedFrameTime(1.0 / 60);
    GameObject* road = engine.CreateObject("Road");
    road->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(400, 4000);
  }
  // Builds a truck and points vc at it, so Drive and later checks act on the newest truck. Trucks
  // built earlier in the same test stay in the engine.
  GameObject* Truck(const VehicleTemplate& t = RigidTruckTemplate(), Vec3 at = {0, 0.2f, -1900}) {
    GameObject* v = BuildVehicle(engine, t, at);
    vc = v->GetComponent<VehicleController>();
    engine.Frames(60);  // settle on the springs
    return v;
  }
  // Holds the given inputs for the time, and leaves them set on return. Brake and steer fall back
  // to 0 unless passed, so Drive(10, 1) also lets go of an earlier brake. The factor 60 must match
  // the fixed frame time set in the constructor.
  void Drive(float seconds, float throttle, float brake = 0, float steer = 0) {
    vc->throttleInput = throttle;
    vc->brakeInput = brake;
    vc->steerInput = steer;
    engine.Frames(static_cast<int>(seconds * 60));
  }
  Engine engine;
  VehicleController* vc = nullptr;
};

TEST_F(VehicleTest, AcceleratesToAPlausibleSpeedAndKeepsToTheLimit) {
  GameObject* v = Truck();
  float z0 = v->transform().position().z;
  Drive(10, 1);
  EXPECT_GT(vc->speed(), 40);  // a loaded truck: 0-40 km/h in well under 10 s
  EXPECT_LT(vc->speed(), 110);
  EXPECT_GT(vc->currentGear(), 1);  // the gearbox shifted up
  EXPECT_GT(v->transform().position().z - z0, 50);
  vc->maxspeed = 60;
  Drive(30, 1);
  // The limit may be overshot by 1 km/h at most. The lower bound of 50 rules out a limiter that
  // holds the truck far below its limit.
  EXPECT_LE(vc->speed(), 61);
  EXPECT_GT(vc->speed(), 50);
}

TEST_F(VehicleTest, BrakesToAStopThenBacksUpOnTheSamePedal) {
  GameObject* v = Truck();
  Drive(12, 1);
  ASSERT_GT(vc->speed(), 40);
  EXPECT_FALSE(vc->brakeLightsOn());
  float z = v->transform().position().z;
  // The inputs are set by hand here, because the loop has to count the frames until the truck
  // stops. It gives up at 600 frames (10 s), which then fails the 480-frame check instead of
  // hanging.
  vc->throttleInput = 0;
  vc->brakeInput = 1;
  engine.Frames(3);
  EXPECT_TRUE(vc->brakeLightsOn());
  int frames = 3;
  while (vc->speed() > 0.5f && frames < 600) {
    engine.Frame();
    ++frames;
  }
  EXPECT_LT(frames, 8 * 60);
  // 60 km/h is 16.7 m/s, and at 0.6 g that takes about 24 m to stop, so 80 m leaves plenty of
  // room.
  EXPECT_LT(v->transform().position().z - z, 80);  // from ~60 km/h at about 0.6 g
  // Holding the brake at a standstill selects reverse and backs up.
  Drive(4, 0, 1);
  EXPECT_EQ(vc->gearDirection(), -1);
  EXPECT_TRUE(vc->reverseLightsOn());
  EXPECT_LT(vc->forwardSpeed(), -0.5f);
  Drive(3, 1);
  EXPECT_EQ(vc->gearDirection(), 1);
}

TEST_F(VehicleTest, SteeringTurnsTheHeadingTheRightWay) {
  struct Case {
    const char* name;
    float steer;
    float sign;  // right turn: heading towards +x
  };
  for (Case c : {Case{"right", 1, 1}, Case{"left", -1, -1}}) {
    SCOPED_TRACE(c.name);
    // Both trucks live in one engine, so the right-turning one starts at x 100 and the
    // left-turning one at x -100, each turning away from the other.
    GameObject* v = Truck(RigidTruckTemplate(), {c.sign * 100, 0.2f, 0});
    VehicleSettings::Shared().mobileController = MobileController::SteeringWheel;
    Drive(4, 0.6f);
    Drive(2, 0.4f, 0, c.steer);  // about a quarter turn
    Vec3 f = v->transform().forward();
    // Multiplying by the sign lets one check serve both turns. A value above 0.5 means the heading
    // has swung more than 30 degrees from +z.
    EXPECT_GT(c.sign * f.x, 0.5f) << "heading " << f.x << " " << f.z;
    EXPECT_NEAR(v->transform().up().y, 1, 0.05f);  // on its wheels
    // The shared settings outlive this test, so the mode is put back for whatever runs next.
    VehicleSettings::Shared().mobileController = MobileController::TouchScreen;
  }
}

TEST_F(VehicleTest, TouchArrowsRampWithSensitivityAndReturnWithGravity) {
  Truck();
  VehicleSettings s;
  s.UIButtonSensitivity = 2;
  s.UIButtonGravity = 5;
  vc->settings = &s;
  vc->steerRightHeld = true;
  engine.Frames(15);  // 0.25 s at 2 per second
  EXPECT_NEAR(vc->steer(), 0.5f, 0.05f);
  engine.Frames(60);
  // A second more at this rate would add 2, so reaching exactly 1 shows that the ramp is clamped.
  EXPECT_FLOAT_EQ(vc->steer(), 1);
  vc->steerRightHeld = false;
  engine.Frames(6);  // 0.1 s at 5 per second
  EXPECT_NEAR(vc->steer(), 0.5f, 0.05f);
  engine.Frames(30);
  EXPECT_FLOAT_EQ(vc->steer(), 0);
  s.mobileController = MobileController::Gyro;
  s.gyroSensitivity = 2;
  vc->tiltInput = -0.25f;
  engine.Frames(2);
  // Tilt is scaled, not ramped: -0.25 times a sensitivity of 2 gives -0.5 within two frames.
  EXPECT_FLOAT_EQ(vc->steer(), -0.5f);
}

TEST_F(VehicleTest, FuelBurnsFasterUnderThrottleAndAnEmptyTankStopsTheEngine) {
  Truck();
  float start = vc->fuelTank;
  Drive(10, 0);
  float idle = start - vc->fuelTank;
  EXPECT_GT(idle, 0);
  float before = vc->fuelTank;
  Drive(10, 1);
  float driving = before - vc->fuelTank;
  // Both spans last 10 s, so the two amounts of fuel can be compared directly.
  EXPECT_GT(driving, 3 * idle);
  vc->fuelTank = 0.01f;
  // Clearing the log first means that the message found below was written during this drive.
  Logger::Instance().Clear();
  Drive(5, 1);
  EXPECT_FALSE(vc->engineRunning());
  EXPECT_EQ(vc->fuelTank, 0);
  EXPECT_TRUE(Logger::Instance().Contains("ran out of fuel"));
  // With the tank at 0 a start request must leave the engine off.
  vc->StartEngine();
  EXPECT_FALSE(vc->engineRunning());
  float coasting = vc->speed();
  Drive(10, 1);
  EXPECT_LT(vc->speed(), coasting - 1);  // the pedal does nothing: it rolls and slows
  vc->fuelTank = 10;                     // emergency fuel
  vc->KillOrStartEngine();
  EXPECT_TRUE(vc->engineRunning());
  vc->KillOrStartEngine();
  EXPECT_FALSE(vc->engineRunning());
}

TEST_F(VehicleTest, MaxSpeedAtOrBelowZeroKeepsItStillAndFinite) {
  for (float limit : {0.0f, -20.0f, NAN}) {
    SCOPED_TRACE(limit);
    // Puts the three trucks apart in the one engine: limit 0 at x -50, z 0; limit -20 at x 50, z
    // 0; NaN, which is not below 0, at x -50 but z 500.
    GameObject* v = Truck(RigidTruckTemplate(),
                          {limit < 0 ? 50.0f : -50.0f, 0.2f, std::isnan(limit) ? 500.0f : 0.0f});
    Vec3 p0 = v->transform().position();
    vc->maxspeed = limit;
    Drive(10, 1);
    Drive(3, 0, 1);  // reverse is limited the same way
    Vec3 p = v->transform().position();
    // Every ordered comparison with NaN is false, so a NaN limit can slip through a plain speed
    // check and spread into the position.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(Distance(p, p0), 0.5f);
    EXPECT_LT(vc->speed(), 1);
  }
}

TEST_F(VehicleTest, DrivingThroughATriggerGivesOneEnterAndOneExitWithTheTags) {
  GameObject* v = Truck();
  auto* truckLog = v->AddComponent<TriggerLog>();
  GameObject* gate = engine.CreateObject("Radar");
  gate->tag = "Radar";
  gate->transform().localPosition = {0, 2, -1850};
  auto* box = gate->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {10, 4, 2};
  auto* gateLog = gate->AddComponent<TriggerLog>();
  Drive(20, 0.7f);
  // The gate spans z -1851 to -1849. Being past -1830 shows that the truck drove on well beyond
  // it, so the exit events are due.
  ASSERT_GT(v->transform().position().z, -1830);
  EXPECT_EQ(gateLog->events, (std::vector<std::string>{"enter Player", "exit Player"}));
  EXPECT_EQ(truckLog->events, (std::vector<std::string>{"enter Radar", "exit Radar"}));
}

TEST_F(VehicleTest, WheelRaysAreNotLiftedByATriggerPad) {
  GameObject* pad = engine.CreateObject("Pad");
  pad->transform().localPosition = {20, 0.25f, 0};
  auto* c = pad->AddComponent<BoxCollider>();
  c->isTrigger = true;
  // The pad reaches from the road up to y 0.5 under the second truck only. If wheel rays hit
  // triggers, that truck would ride higher than the plain one.
  c->size = {6, 0.5f, 12};
  GameObject* plain = Truck(RigidTruckTemplate(), {-20, 0.2f, 0});
  GameObject* onPad = Truck(RigidTruckTemplate(), {20, 0.2f, 0});
  engine.Frames(120);
  EXPECT_NEAR(onPad->transform().position().y, plain->transform().position().y, 1e-4f);
  // vc belongs to the truck on the pad here, because it was built last.
  for (auto& w : vc->wheels) {
    WheelHit hit;
    ASSERT_TRUE(w.collider->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Road");
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  }
}

TEST_F(VehicleTest, TractorPullsItsTrailerAndUncouples) {
  VehicleTemplate tt = TractorTemplate(), st = SemiTrailerTemplate();
  GameObject* tractor = BuildVehicle(engine, tt, {0, 0.2f, -1900});
  // BuildVehicle does not set vc as Truck does, so it is set here for Drive to work on the
  // tractor.
  vc = tractor->GetComponent<VehicleController>();
  GameObject* trailer = BuildVehicle(engine, st, {0, 0.2f, -1915});
  ConfigurableJoint* joint = CoupleTrailer(tractor, tt, trailer, st);
  ASSERT_NE(joint, nullptr);
  engine.Frames(60);
  Vec3 start = trailer->transform().position();
  Drive(15, 1);
  Drive(5, 0.5f, 0, 0.5f);
  // Measures the world distance between the two coupling points: near 0 while the joint holds, and
  // growing once it is broken.
  auto gap = [&] {
    return Distance(tractor->transform().TransformPoint(tt.fifthWheel),
                    trailer->transform().TransformPoint(st.kingpin));
  };
  EXPECT_LT(gap(), 0.05f);
  EXPECT_GT(Distance(trailer->transform().position(), start), 60);
  EXPECT_NEAR(trailer->transform().up().y, 1, 0.05f);
  EXPECT_GT(vc->speed(), 20);
  joint->Break();
  Drive(8, 1);
  EXPECT_GT(gap(), 5);  // the tractor drove away from it
}

// The same drive twice, in two engines, gives the same bits.
TEST(VehicleDeterminism, TwoRunsGiveIdenticalPositions) {
  // Each run has its own engine, so nothing carries over from the first to the second.
  auto run = [] {
    Engine engine;
    engine.SetFixedFrameTime(1.0 / 60);
    GameObject* road = engine.CreateObject("Road");
    road->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(400, 4000);
    GameObject* v = BuildVehicle(engine, RigidTruckTemplate(), {0, 0.3f, -1900});
    auto* vc = v->GetComponent<VehicleController>();
    std::vector<Vec3> track;
    for (int i = 0; i < 600; ++i) {
      // Full throttle for 400 frames, then half brake for 200. The steering follows a sine up to
      // nearly 6 radians, so the truck turns both ways.
      vc->throttleInput = i < 400 ? 1.0f : 0.0f;
      vc->brakeInput = i >= 400 ? 0.5f : 0.0f;
      vc->steerInput = std::sin(static_cast<float>(i) * 0.01f);
      engine.Frame();
      track.push_back(v->transform().position());
    }
    return track;
  };
  std::vector<Vec3> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares the raw bits, so even a rounding difference in the last place fails.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
  // Two trucks that never moved would match too, so the run must also cover some ground.
  EXPECT_GT(Distance(a.front(), a.back()), 50);
}

}  // namespace
}  // namespace estrada

namespace estrada {
namespace {

TEST(ChaseCameraViews, CycleThroughTheCabAndTopAndTheWheelOnlyWhereOffered) {
  Engine engine;
  engine.SetFixedFrameTime(1.0 / 60);
  GameObject* car = engine.CreateObject("Carro");
  car->transform().localPosition = {10, 0, 20};
  car->transform().localRotation = Quat::Euler(0, 90, 0);  // facing +x
  auto* v = car->AddComponent<VehicleController>();
  GameObject* camObj = engine.CreateObject("RCCCamera");
  camObj->AddComponent<Camera>();
  auto* chase = camObj->AddComponent<ChaseCamera>();
  chase->target = v;
  engine.Frame();
  using View = ChaseCamera::View;
  EXPECT_EQ(chase->view, View::Chase);
  EXPECT_LT(camObj->transform().position().x, 10);  // behind a car that faces +x

  chase->NextView();
  engine.Frame();
  EXPECT_EQ(chase->view, View::Cab);
  Vec3 eye = car->transform().TransformPoint(v->camera.cabEye);
  EXPECT_NEAR(Distance(camObj->transform().position(), eye), 0, 1e-3f);
  EXPECT_NEAR(Dot(camObj->transform().forward(), {1, 0, 0}), 1, 1e-3f);

  engine.input().QueueKeyTap("v");  // the key does the same as the button
  engine.Frames(2);
  EXPECT_EQ(chase->view, View::Top);
  EXPECT_GT(camObj->transform().position().y, 20);
  chase->NextView();
  // The view changes at once, while the camera's position is checked only after a frame. From Top
  // the cycle wraps to Chase, since wheelCamera is still off.
  EXPECT_EQ(chase->view, View::Chase);  // no wheel camera offered

  v->camera.wheelCamera = true;
  // From Chase, three steps lead through Cab and Top to Wheel.
  for (int i = 0; i < 3; ++i) chase->NextView();
  EXPECT_EQ(chase->view, View::Wheel);
  chase->NextView();
  EXPECT_EQ(chase->view, View::Chase);
}

}  // namespace
}  // namespace estrada
