/*
 * Runs the traffic system on the region map read from disk, around a player parked by a town
 * street. The map's roads are converted with TrafficRoadsFrom, given to BuildTraffic, and the
 * system is then told which object to follow through SetCamera. One test steps the traffic alone
 * and measures each car against the roads and the other cars; the others go through the cockpit,
 * whose buttons switch the traffic off and on and whose exit and entry change whom it follows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "vehicles/cockpit_fixture.h"

namespace estrada {
namespace {

// Without the environment variable the path is built from this source file's own: up from
// tests/vehicles by two levels, then into data/map. If the compiler was given a relative path,
// that holds only from the matching working directory.
std::filesystem::path MapDir() {
  if (const char* src = std::getenv("ESTRADA_SOURCE_DIR"))
    return std::filesystem::path(src) / "data/map";
  return std::filesystem::path(__FILE__).parent_path() / "../../data/map";
}

class CockpitTraffic : public CockpitFixture {
 protected:
  std::vector<TrafficRoad> roads;
  TrafficSystem* traffic = nullptr;

  // The traffic has to exist before Build, which is when the cockpit picks it up as ScriptTrafego.
  void BuildWithTraffic() {
    RegionMapResult map = LoadRegionMap(MapDir());
    ASSERT_TRUE(map.ok()) << map.error;
    roads = TrafficRoadsFrom(*map.map);
    traffic = BuildTraffic(E(), nullptr, roads);
    Build();
    ASSERT_EQ(m->ScriptTrafego.get(), traffic);
    // The player parks on a town street with traffic all around.
    const Road& street = map.map->roads.front();
    tm->transform().SetPosition(street.points[street.points.size() / 2] + Vec3{0, 0, 30});
    traffic->SetCamera(tm->gameObject());
  }
};

// Metres outside the nearest road's kerb (negative on the road).
float OffRoad(const std::vector<TrafficRoad>& roads, Vec3 p) {
  // Stays at this huge value if no segment is near, so a car far from all roads fails the caller's
  // limit instead of passing unnoticed.
  float best = 1e9f;
  for (const TrafficRoad& r : roads)
    for (size_t i = 1; i < r.points.size(); ++i) {
      Vec3 a = r.points[i - 1], b = r.points[i];
      // Cheap skip: with both ends over 60 m to the same side in x, the whole segment is at least
      // that far away.
      if ((a.x - p.x > 60 && b.x - p.x > 60) || (a.x - p.x < -60 && b.x - p.x < -60)) continue;
      Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
      // The nearest point of the segment, held between its ends; the small floor avoids dividing
      // by zero when two points coincide. For a segment from x 0 to 100 and a car at x 50, z 6, t
      // is 0.5 and the distance 6, so a road 8 wide gives 6 - 4 = 2 m outside.
      float t = std::clamp(Dot(ap, ab) / std::max(ab.sqrMagnitude(), 1e-6f), 0.0f, 1.0f);
      float d = (ap - ab * t).magnitude() - r.width / 2;
      best = std::min(best, d);
    }
  return best;
}

// The scene's traffic alone (no HUD), around a player parked by a town street.
TEST_F(CockpitTraffic, TenMinutesAroundThePlayerOnTheRegionMap) {
  RegionMapResult map = LoadRegionMap(MapDir());
  ASSERT_TRUE(map.ok()) << map.error;
  roads = TrafficRoadsFrom(*map.map);
  traffic = BuildTraffic(E(), nullptr, roads);
  GameObject* player = E().CreateObject("Caminhao");
  const Road& street = map.map->roads.front();
  player->transform().SetPosition(street.points[street.points.size() / 2] + Vec3{0, 0, 30});
  traffic->SetCamera(player);
  // 6000 frames of 0.1 s make the ten minutes; the checks run on one frame in 20, which is once
  // every 2 s.
  E().SetFixedFrameTime(0.1);
  size_t most = 0;
  for (int frame = 0; frame < 6000; ++frame) {
    E().Frame();
    if (frame % 20) continue;
    auto cars = traffic->Cars();
    most = std::max(most, cars.size());
    for (size_t i = 0; i < cars.size(); ++i) {
      Vec3 p = cars[i].object->transform().position();
      ASSERT_LE(OffRoad(roads, p), 0.01f) << "frame " << frame << " at " << p.x << "," << p.z;
      for (size_t j = i + 1; j < cars.size(); ++j)
        ASSERT_GT(Distance(p, cars[j].object->transform().position()), 1.8f) << "frame " << frame;
    }
  }
  // Without this the checks above could pass on empty roads, having compared nothing.
  EXPECT_GE(most, 10u);
  // Every car is a kinematic body with a box collider, tagged for the facilities' triggers.
  for (auto& c : traffic->Cars()) {
    EXPECT_EQ(c.object->tag, "TrafficCar");
    ASSERT_NE(c.object->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(c.object->GetComponent<Rigidbody>()->isKinematic());
  }
}

TEST_F(CockpitTraffic, SwitchingTrafficOffClearsEveryCarWithin300Metres) {
  BuildWithTraffic();
  // Both radii reach past 300 m, so that cars can stand on either side of the clearing limit.
  traffic->spawnRadius = 500;
  traffic->despawnRadius = 600;
  traffic->maxCars = 40;
  traffic->minSpawnDistance = 5;
  E().Frames(120);
  Vec3 at = tm->transform().position();
  int near = 0, far = 0;
  for (GameObject* go : E().FindGameObjectsWithTag("TrafficCar"))
    (Distance(go->transform().position(), at) <= 300 ? near : far)++;
  ASSERT_GT(near, 0);
  Press("PauseBTN");
  Press("DesativaTrafego");
  E().Frame();
  for (GameObject* go : E().FindGameObjectsWithTag("TrafficCar"))
    EXPECT_GT(Distance(go->transform().position(), at), 300);
  // Exactly the cars counted beyond 300 m are left: none of them was cleared and none was added in
  // that frame.
  EXPECT_EQ(static_cast<int>(E().FindGameObjectsWithTag("TrafficCar").size()), far);
  EXPECT_FALSE(traffic->isEnabled());
  EXPECT_TRUE(Active("AtivaTrafego"));
  EXPECT_FALSE(Active("DesativaTrafego"));
  Press("AtivaTrafego");
  EXPECT_TRUE(traffic->isEnabled());
  EXPECT_TRUE(Active("DesativaTrafego"));
}

TEST_F(CockpitTraffic, LeavingTheVehicleHandsTrafficToTheDriverOnFoot) {
  BuildWithTraffic();
  Press("Sair");
  EXPECT_EQ(traffic->camera(), m->Personagem2.get());
  m->EntrarNoVeiculo();
  EXPECT_EQ(traffic->camera(), tm->gameObject());
}

}  // namespace
}  // namespace estrada
