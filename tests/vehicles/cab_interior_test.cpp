// The cab's interior in every catalogue vehicle: the eyes of the cab view inside the cab over
// its dashboard, the steering wheel turning with the front wheels, the needles, the display and
// the lamps following the controller; the per-model data read and checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/store/store.h"
#include "platform/vehicle/chase_camera.h"
#include "scenes/authoring/cab_interior.h"
#include "scenes/authoring/vehicle_models.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/cab_dashboard.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

class CabInterior : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    SetPrefs(Store::InMemory());
  }
  // A catalogue vehicle standing free of gravity, its registry awake.
  GameObject* Build(int number) {
    GameObject* v = BuildCatalogueVehicle(engine, number);
    v->GetComponent<Rigidbody>()->SetUseGravity(false);
    return v;
  }
};

// Where `local` (in `t`'s space) ends up in `root`'s space.
Vec3 In(const Transform& root, const Transform& t, Vec3 local) {
  return root.InverseTransformPoint(t.TransformPoint(local));
}

TEST_F(CabInterior, EveryModelSeesTheRoadOverItsDashboardFromInsideItsCab) {
  for (const VehicleModel& m : VehicleCatalogue()) {
    SCOPED_TRACE(m.model);
    EXPECT_TRUE(HasCabInterior(m.model)) << "cab_interiors.json lists every model";
    GameObject* v = Build(m.number);
    auto* vc = v->GetComponent<VehicleController>();
    auto* d = v->GetComponent<CabDashboard>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->steeringWheel && d->speedNeedle && d->revNeedle && d->fuelNeedle);
    ASSERT_TRUE(d->gearDisplay && d->speedDisplay && d->engineLamp && d->reserveLamp);
    VehicleLayout lay = CatalogueLayout(m);
    const Transform& root = v->transform();
    Vec3 eye = vc->camera.cabEye;
    // Inside the cab, behind the windscreen's foot and under the roof, over the cab floor.
    EXPECT_GT(eye.y, lay.cabBottom + 0.8f);
    EXPECT_LT(eye.y, lay.roof - 0.05f);
    EXPECT_LT(eye.z, lay.screenFootZ - 0.6f);
    EXPECT_GT(eye.z, lay.cabRear);
    EXPECT_LT(std::abs(eye.x), m.size.x / 2 - 0.3f);
    // The steering wheel and the cluster ahead of the eyes and below them, the cluster beyond
    // the wheel; both straight ahead of the driver, within the view when it looks down by its
    // pitch (70 degrees high).
    Vec3 hub = In(root, d->steeringWheel->transform(), {});
    Vec3 cluster = In(root, *d->speedNeedle->transform().parent(), {});
    EXPECT_GT(hub.z, eye.z + 0.3f);
    EXPECT_GT(cluster.z, hub.z);
    EXPECT_LT(cluster.z, lay.screenFootZ);
    for (Vec3 p : {cluster, In(root, d->steeringWheel->transform(), {0, 0.2f, 0})}) {
      float below = std::atan2(eye.y - p.y, p.z - eye.z) * 57.29578f - vc->camera.cabPitch;
      EXPECT_GT(below, 0) << "under the middle of the view";
      EXPECT_LT(below, 30) << "inside the view's lower half";
      EXPECT_NEAR(p.x, eye.x, 0.05f);
    }
    // Looking over the dashboard: its top under the eyes, the road beyond the glass.
    EXPECT_GT(vc->camera.cabPitch, 0);
    EXPECT_LT(vc->camera.cabPitch, 25);
    // The seated driver is left out of his own view.
    EXPECT_NE(vc->camera.cabHiddenLayers & (1u << v->GetComponent<Truck_Manager>()->Person->layer),
              0u);
  }
}

TEST_F(CabInterior, TheSteeringWheelTurnsWithTheFrontWheels) {
  for (int number : {0, 4, 9, 14}) {
    SCOPED_TRACE(VehicleCatalogue()[static_cast<size_t>(number)].model);
    GameObject* v = Build(number);
    auto* vc = v->GetComponent<VehicleController>();
    auto* d = v->GetComponent<CabDashboard>();
    const Transform& root = v->transform();
    Transform& wheel = d->steeringWheel->transform();
    auto top = [&] { return In(root, wheel, {0, 0.2f, 0}) - In(root, wheel, {}); };
    engine.Frames(2);
    Vec3 straight = top();
    EXPECT_NEAR(straight.x, 0, 1e-3f) << "the rim's mark at the top with the wheels straight";
    float last = 0;
    for (float input : {0.1f, -0.1f, 1.0f}) {
      vc->steerInput = input;
      engine.Frames(90);
      float angle = d->FrontWheelAngle();
      ASSERT_NE(angle, 0);
      EXPECT_EQ(angle > 0, input > 0);
      // Turned about its own column by the front wheels' angle times the ratio.
      Vec3 now = top();
      Vec3 column = In(root, wheel, {0, 0, 1}) - In(root, wheel, {});
      float turned = std::atan2(Dot(Cross(straight, now), column), Dot(straight, now)) * 57.29578f;
      float want = -angle * d->steeringRatio;
      float diff = std::remainder(turned - want, 360.0f);
      EXPECT_NEAR(diff, 0, 0.5f) << "input " << input;
      if (std::abs(want) < 150) {
        EXPECT_EQ(now.x > 0, input > 0) << "its top goes the way it steers";
      }
      last = angle;
    }
    EXPECT_GT(std::abs(last) * d->steeringRatio, 180) << "full lock is more than half a turn";
  }
}

TEST_F(CabInterior, NeedlesDisplayAndLampsReadTheController) {
  GameObject* v = Build(0);
  auto* vc = v->GetComponent<VehicleController>();
  auto* d = v->GetComponent<CabDashboard>();
  const Transform& root = v->transform();
  // Where a needle points, in the vehicle's space: the driver's left is -x.
  auto points = [&](const Ref<GameObject>& n) {
    return In(root, n->transform(), {0, 1, 0}) - In(root, n->transform(), {});
  };
  engine.Frames(2);
  Vec3 zero = points(d->speedNeedle);
  EXPECT_LT(zero.x, -0.5f) << "0 km/h low on the driver's left";
  EXPECT_LT(zero.y, 0);
  Vec3 fuel = points(d->fuelNeedle);
  EXPECT_GT(fuel.x, 0.5f) << "a full tank low on the right";
  EXPECT_EQ(d->gearDisplay->text, "N");
  EXPECT_EQ(d->engineLamp->color, CabDashboard::kLampOff);
  EXPECT_EQ(d->reserveLamp->color, CabDashboard::kLampOff);
  // Half the speedometer's scale points straight up; the display shows the same speed.
  struct Case {
    float share;
    float x, y;
  };
  for (Case c : {Case{0.5f, 0, 1}, Case{1, 0.87f, -0.5f}, Case{1.5f, 0.87f, -0.5f}}) {
    d->speedNeedle->transform().localRotation = CabDashboard::NeedleAt(c.share);
    Vec3 p = points(d->speedNeedle);
    // The cluster leans back towards the driver, so "up" on the dial is up and a little back.
    EXPECT_NEAR(p.x, c.x, 0.02f) << c.share;
    EXPECT_EQ(p.y > 0, c.y > 0) << c.share;
  }
  vc->fuelTank = vc->fuelTankCapacity * 0.1f;
  vc->KillEngine();
  engine.Frames(2);
  EXPECT_EQ(d->gearDisplay->text, "-");
  EXPECT_EQ(d->engineLamp->color, CabDashboard::kEngineStopped);
  EXPECT_EQ(d->reserveLamp->color, CabDashboard::kReserveLit);
  Vec3 low = points(d->fuelNeedle);
  EXPECT_LT(low.x, -0.5f) << "the fuel needle near empty";
  EXPECT_EQ(d->speedDisplay->text, "0");
}

TEST_F(CabInterior, TheCabViewLeavesTheDriverOutOnlyWhileItIsOn) {
  GameObject* v = Build(0);
  GameObject* camObj = engine.CreateObject("RCCCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->cullingMask = ~(1u << 17);
  auto* chase = camObj->AddComponent<ChaseCamera>();
  chase->target = v->GetComponent<VehicleController>();
  uint32_t hidden = chase->target->camera.cabHiddenLayers;
  ASSERT_NE(hidden, 0u);
  engine.Frame();
  EXPECT_EQ(cam->cullingMask, ~(1u << 17));
  chase->view = ChaseCamera::View::Cab;
  engine.Frame();
  EXPECT_EQ(cam->cullingMask, ~(1u << 17) & ~hidden);
  Vec3 eye = v->transform().TransformPoint(chase->target->camera.cabEye);
  EXPECT_LT(Distance(camObj->transform().position(), eye), 1e-3f);
  EXPECT_LT(camObj->transform().forward().y, -0.05f) << "looking a little down";
  chase->NextView();
  engine.Frame();
  EXPECT_EQ(cam->cullingMask, ~(1u << 17));
}

TEST(CabInteriorData, AMalformedFileOrEntryIsRejectedWithAClearError) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("estrada-cab-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string good =
      R"({"dash": [0.2,0.2,0.2,1], "trim": [0.5,0.5,0.5,1], "seat": [0.3,0.3,0.3,1],)"
      R"( "wheelRadius": 0.2, "wheelRake": 50, "steeringRatio": 16, "speedDial": 120,)"
      R"( "eyeOverDash": 0.3, "eyeBehindDash": 0.85})";
  struct Case {
    const char* what;
    std::string text;
    const char* logged;  // null: accepted
  };
  std::string bad = good;
  bad.replace(bad.find("0.2,0.2,0.2,1"), 13, "2,0.2,0.2,1");
  std::string noRake = good;
  noRake.replace(noRake.find(R"( "wheelRake": 50,)"), 17, "");
  const Case cases[] = {
      {"good", "{\"Cargo2218\": " + good + "}", nullptr},
      {"not json", "{\"Cargo2218\": ", "rejected"},
      {"an array", "[1, 2]", "not an object of models"},
      {"colour out of range", "{\"Cargo2218\": " + bad + "}", "Cargo2218: dash is outside 0..1"},
      {"a value missing", "{\"Cargo2218\": " + noRake + "}", "Cargo2218:"},
      {"ratio out of range",
       "{\"Cargo2218\": " + std::string(good).replace(good.find("16"), 2, "99") + "}",
       "steeringRatio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir / "cab.json") << c.text;
    Logger::Instance().Clear();
    LoadCabInteriors(dir / "cab.json");
    if (c.logged) {
      EXPECT_TRUE(Logger::Instance().Contains(c.logged));
      EXPECT_FALSE(HasCabInterior("Cargo2218")) << "nothing half-read is kept";
      EXPECT_EQ(CabInteriorOf("Cargo2218").steeringRatio, CabInteriorStyle{}.steeringRatio);
      EXPECT_TRUE(Logger::Instance().Contains("no entry for Cargo2218"));
    } else {
      EXPECT_TRUE(HasCabInterior("Cargo2218"));
      EXPECT_EQ(CabInteriorOf("Cargo2218").wheelRadius, 0.2f);
    }
  }
  LoadCabInteriors(dir / "missing.json");
  EXPECT_TRUE(Logger::Instance().Contains("cannot read"));
  LoadCabInteriors(DataRoot() / "vehicles" / "cab_interiors.json");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace estrada
