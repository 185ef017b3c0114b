/*
 * Times the physics through whole engine frames or direct raycasts. Each case builds its own
 * Scene, whose constructor lays out a road, a ground plane, a chosen number of boxes and a truck
 * with its throttle at 1, then runs 100 frames before timing starts. The timed loops call
 * Scene::Frame, except the raycast case, which queries the world without stepping it.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_builder.h"

namespace estrada {
namespace {

// A 2 km road, 12 m wide, in 1 m sections with gentle hills: 4000 triangles.
std::shared_ptr<const Mesh> Road() {
  auto m = std::make_shared<Mesh>();
  // Runs to 2000 inclusive, because 2000 sections need 2001 rows of vertices; z goes from -1000 to
  // 1000.
  for (int i = 0; i <= 2000; ++i) {
    float z = static_cast<float>(i) - 1000;
    float y = 1.5f * std::sin(z * 0.01f);
    m->positions.push_back({-6, y, z});
    m->positions.push_back({6, y, z});
  }
  for (uint32_t i = 0; i < 2000; ++i) {
    uint32_t a = 2 * i;
    // Section 0 gives triangles (0, 2, 1) and (1, 2, 3): both wind the same way, so the road faces
    // one way throughout.
    m->indices.insert(m->indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return m;
}

struct Scene {
  explicit Scene(bool boxesAwake, int boxCount = 50) {
    engine.SetFixedFrameTime(0.02);
    GameObject* road = engine.CreateObject("Road");
    road->AddComponent<MeshCollider>()->sharedMesh = Road();
    GameObject* ground = engine.CreateObject("Ground");
    ground->transform().localPosition = {0, -3, 0};
    ground->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(400, 2400);
    for (int i = 0; i < boxCount; ++i) {
      GameObject* b = engine.CreateObject("Box");
      // Odd boxes go to x -4 and even ones to 4, inside the road's edges at 6. With 50 boxes the
      // last stands at z 864, before the road ends at 1000.
      b->transform().localPosition = {i % 2 ? -4.0f : 4.0f, 2.0f + static_cast<float>(i % 5),
                                      -900.0f + 36.0f * static_cast<float>(i)};
      b->AddComponent<BoxCollider>()->size = {1, 1, 1};
      auto* rb = b->AddComponent<Rigidbody>();
      rb->SetMass(100);
      boxes.push_back(rb);
    }
    GameObject* v = BuildVehicle(engine, RigidTruckTemplate(), {0, 0.5f, -990});
    truck = v->GetComponent<VehicleController>();
    truck->throttleInput = 1;
    truck->maxspeed = 80;
    awake = boxesAwake;
    engine.Frames(100);
  }
  void Frame() {
    if (awake)  // none may fall asleep: every box is simulated every step
      for (auto* b : boxes) b->WakeUp();
    engine.Frame();
  }
  Engine engine;
  VehicleController* truck = nullptr;
  std::vector<Rigidbody*> boxes;
  bool awake = false;
};

void BM_DrivingStep(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  for (auto _ : state) {
    s.Frame();
    // Keep the truck on the road: back to the start before its end.
    if (s.truck->transform().position().z > 950) s.truck->transform().SetPosition({0, 2, -990});
  }
  state.SetItemsProcessed(state.iterations());
  // Read once after the loop, so it is the speed at the last frame and not a mean.
  state.counters["speed_kmh"] = s.truck->speed();
}
BENCHMARK(BM_DrivingStep)->Arg(0)->Arg(1)->ArgNames({"boxes_awake"});

void BM_TruckAlone(benchmark::State& state) {
  Scene s(false, 0);
  for (auto _ : state) {
    s.Frame();
    if (s.truck->transform().position().z > 950) s.truck->transform().SetPosition({0, 2, -990});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TruckAlone);

void BM_SleepingCount(benchmark::State& state) {
  Scene s(false);
  for (auto _ : state) s.Frame();
  int asleep = 0;
  for (auto* b : s.boxes) asleep += b->IsSleeping();
  state.counters["asleep"] = asleep;
}
// The fixed count makes the result comparable between runs: with the constructor's 100 frames,
// sleep is counted after 600 frames, or 12 simulated seconds.
BENCHMARK(BM_SleepingCount)->Iterations(500);

void BM_Raycast(benchmark::State& state) {
  Scene s(false);
  PhysicsWorld& w = PhysicsWorld::Of(s.engine);
  float z = -990;
  RaycastHit hit;
  for (auto _ : state) {
    // Moves the ray 0.7 m per cast, so that successive casts meet different triangles, and starts
    // again at -990 once past 990.
    z = z > 990 ? -990 : z + 0.7f;
    benchmark::DoNotOptimize(w.Raycast({0, 20, z}, {0, -1, 0}, &hit, 50));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast);

}  // namespace
}  // namespace estrada
