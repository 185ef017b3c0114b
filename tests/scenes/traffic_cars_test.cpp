// The traffic's cars from data/vehicles/traffic_cars.json: shapes and colours that differ from
// car to car, solid meshes shared between cars of a kind, wheels that roll with the distance
// driven; a malformed file rejected with a clear error.
#include "scenes/authoring/traffic_cars.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/rolling_wheels.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {
namespace {

// Reads the car data from the data root instead of a made-up sample, so an edit to that file that
// breaks a limit below fails here.
TrafficCarData Shipped() {
  return LoadTrafficCars(DataRoot() / "vehicles" / "traffic_cars.json");
}

TEST(TrafficCars, CarsComeInSeveralShapesAndColoursSharingTheirMeshes) {
  TrafficCarData data = Shipped();
  ASSERT_GE(data.shapes.size(), 3u);
  std::set<std::string> names;
  for (const TrafficCarShape& s : data.shapes) names.insert(s.name);
  for (const char* kind : {"sedan", "hatch", "pickup"}) EXPECT_TRUE(names.count(kind)) << kind;
  Engine e;
  auto make = TrafficCarTemplate(data);
  ASSERT_TRUE(make);
  std::set<const Mesh*> bodies, axles;
  std::set<float> lengths;
  // The counts after the loop cover only the cars made here, so the number of cars has to be large
  // enough for every shape and at least eight body meshes to turn up.
  for (int i = 0; i < 60; ++i) {
    GameObject* car = make(e, nullptr);
    ASSERT_NE(car, nullptr);
    auto* body = car->GetComponent<MeshRenderer>();
    ASSERT_TRUE(body && body->mesh);
    bodies.insert(body->mesh.get());
    Vec3 lo, hi;
    body->mesh->Bounds(lo, hi);
    // Lengths are rounded to a tenth of a metre so that near-equal cars count once: 4.46 and 4.52
    // both become 4.5.
    lengths.insert(std::round((hi.z - lo.z) * 10) / 10);
    // Standing on its wheels, within the longest car's length, no wider than a lane allows.
    EXPECT_LT(hi.z - lo.z, LongestTrafficCar(data) + 0.1f);
    EXPECT_LT(hi.x - lo.x, 2.2f);
    EXPECT_GT(hi.y, 1.2f);
    auto* roll = car->GetComponent<RollingWheels>();
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(roll->axles.size(), 2u);
    for (const Ref<GameObject>& a : roll->axles) {
      auto* mr = a->GetComponent<MeshRenderer>();
      ASSERT_TRUE(mr && mr->mesh);
      axles.insert(mr->mesh.get());
      Vec3 wlo, whi;
      mr->mesh->Bounds(wlo, whi);
      // The axle's height plus the lowest point of its mesh is the tyre's bottom: an axle at 0.31
      // whose mesh reaches down to -0.31 gives 0.
      EXPECT_NEAR(a->transform().localPosition.y + wlo.y, 0, 0.01f) << "tyres on the road";
    }
  }
  EXPECT_GE(lengths.size(), 3u) << "cars of several sizes";
  // Several colours on each shape, yet far fewer meshes than cars: they are shared.
  EXPECT_GE(bodies.size(), 8u);
  // At most one body mesh for each pair of shape and colour: 3 shapes in 4 colours allow 12,
  // however many cars are made.
  EXPECT_LE(bodies.size(), data.shapes.size() * data.colours.size());
  // Axle meshes are counted by pointer. Both axles of a car and cars of any colour must share one
  // per shape.
  EXPECT_EQ(axles.size(), data.shapes.size());
}

TEST(TrafficCars, WheelsRollWithTheDistanceDrivenForwardsAndBack) {
  Engine e;
  // With a fixed frame time a step stands for a known speed: 0.02 m in 1/30 s is 0.6 m/s and 0.2 m
  // is 6 m/s.
  e.SetFixedFrameTime(1.0 / 30);
  TrafficCarData data = Shipped();
  ASSERT_FALSE(data.shapes.empty());
  GameObject* car = TrafficCarTemplate(data)(e, nullptr);
  auto* roll = car->GetComponent<RollingWheels>();
  Transform& axle = roll->axles[0]->transform();
  // The spoke's end at the top of the wheel: where it goes tells how the wheel turned.
  auto spokeTop = [&] { return axle.localRotation * Vec3{0, 1, 0}; };
  e.Frame();
  struct Case {
    float step;  // metres along the car's heading each frame
    int frames;
  };
  // The second case drives back what the first drove, so the wheel returns to about where it
  // started before the faster third case.
  for (Case c : {Case{0.02f, 10}, Case{-0.02f, 10}, Case{0.2f, 3}}) {
    SCOPED_TRACE(c.step);
    float before = roll->angle(), topBefore = spokeTop().z;
    for (int i = 0; i < c.frames; ++i) {
      // The car is moved by its transform alone, so the roll has to come from the change in
      // position.
      car->transform().SetPosition(car->transform().position() +
                                   car->transform().forward() * c.step);
      e.Frame();
    }
    // Distance over radius is the turn in radians, then made degrees. With a radius of 0.31, ten
    // steps of 0.02 give about 37 degrees and three of 0.2 about 111.
    float want = c.step * c.frames / roll->radius * 57.29578f;
    // The remainder drops whole turns, so an angle that wraps still matches: from 350 to 10 with
    // 20 wanted leaves -360, which counts as 0.
    EXPECT_NEAR(std::remainder(roll->angle() - before - want, 360.0f), 0, 0.05f);
    // Beyond a quarter turn the spoke's end starts to come back along z, so comparing z would no
    // longer tell the direction.
    if (std::abs(want) < 90) {
      EXPECT_EQ(spokeTop().z > topBefore, c.step > 0) << "the top rolls the way the car goes";
    }
  }
  // Put somewhere else, the wheels do not spin round.
  float before = roll->angle();
  // A jump of some 700 m within one frame. The exact comparison below demands that it adds no roll
  // at all.
  car->transform().SetPosition({500, 0, 500});
  e.Frame();
  EXPECT_EQ(roll->angle(), before);
}

TEST(TrafficCars, AMalformedFileIsRejectedWithAClearError) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time from writing to each other's file.
  fs::path file =
      fs::temp_directory_path() / ("estrada-cars-" + std::to_string(getpid()) + ".json");
  const std::string shape =
      R"({"name": "sedan", "length": 4.5, "width": 1.78, "wheelbase": 2.7, "wheelRadius": 0.31,)"
      R"( "belt": 0.95, "roof": 1.42, "cabin": CABIN})";
  // The search is case-sensitive, so it finds the placeholder CABIN and not the key "cabin" before
  // it. The five characters replaced are that word's length.
  auto with = [&](const std::string& cabin, const std::string& colours) {
    std::string s = shape;
    s.replace(s.find("CABIN"), 5, cabin);
    return R"({"shapes": [)" + s + R"(], "colours": )" + colours + "}";
  };
  struct Case {
    const char* what;
    std::string text;
    const char* logged;  // null: accepted
  };
  // Apart from the truncated text, each bad row differs from the good one in a single argument,
  // which ties the logged message to that fault.
  const Case cases[] = {
      {"good", with("[-1.5, -0.8, 0.4, 1.0]", "[[1, 0, 0, 1]]"), nullptr},
      {"not json", "{\"shapes\": [", "rejected"},
      {"cabin back to front", with("[1.0, 0.4, -0.8, -1.5]", "[[1, 0, 0, 1]]"),
       "shape 0: cabin does not run from back to front"},
      {"cabin too short", with("[-1.5, 0.4]", "[[1, 0, 0, 1]]"), "cabin is not four numbers"},
      {"colour out of range", with("[-1.5, -0.8, 0.4, 1.0]", "[[3, 0, 0, 1]]"), "outside 0..1"},
      {"no colours", with("[-1.5, -0.8, 0.4, 1.0]", "[]"), "no shapes or no colours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file. Opening it also discards the previous row's text.
    std::ofstream(file) << c.text;
    // Without this, a message left by an earlier row could satisfy the check for this one.
    Logger::Instance().Clear();
    TrafficCarData d = LoadTrafficCars(file);
    if (c.logged) {
      EXPECT_TRUE(Logger::Instance().Contains(c.logged));
      EXPECT_TRUE(d.shapes.empty() && d.colours.empty()) << "nothing half-read is kept";
      EXPECT_FALSE(TrafficCarTemplate(d)) << "the traffic keeps its plain cars";
    } else {
      EXPECT_EQ(d.shapes.size(), 1u);
      EXPECT_TRUE(TrafficCarTemplate(d));
    }
  }
  fs::remove(file);
  LoadTrafficCars(file);
  EXPECT_TRUE(Logger::Instance().Contains("cannot read"));
}

}  // namespace
}  // namespace estrada
