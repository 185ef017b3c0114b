/*
 * Drives simulated traffic over small made-up road networks and measures what the cars do. A test
 * gives the traffic system its roads and a camera object, which is both the centre for adding and
 * removing cars and an obstacle they brake for, then steps fixed frames and reads positions and
 * speeds back through Cars(). The grid tests cover numbers, tags, clearing and long runs without
 * collisions; the straight road isolates following distance, and a four-armed crossing isolates
 * giving way. Geometry is checked here independently of the traffic code, on the ground plane.
 */
#include "platform/world/traffic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/random.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {
namespace {

constexpr float kSpacing = 200;  // metres between junctions
constexpr float kWidth = 8;      // metres, kerb to kerb

// A 3 x 3 grid of junctions joined by two-way roads, plus a dead-end spur.
std::vector<TrafficRoad> Grid() {
  std::vector<TrafficRoad> roads;
  // Nine points per road, so 25 m apart on a 200 m road. Roads join where their end points
  // coincide, which is why neighbours are built from the same multiples of kSpacing.
  auto road = [&roads](Vec3 a, Vec3 b) {
    TrafficRoad r;
    for (int i = 0; i <= 8; ++i) r.points.push_back(Lerp(a, b, i / 8.0f));
    r.width = kWidth;
    roads.push_back(r);
  };
  // Each i is one grid line and each j one stretch of it, giving 12 roads. For i = 2, j = 1 they
  // run from (400, 200) to (400, 400) and from (200, 400) to (400, 400) in x and z.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      road({i * kSpacing, 0, j * kSpacing}, {i * kSpacing, 0, (j + 1) * kSpacing});
      road({j * kSpacing, 0, i * kSpacing}, {(j + 1) * kSpacing, 0, i * kSpacing});
    }
  road({2 * kSpacing, 0, kSpacing}, {3 * kSpacing, 0, kSpacing});
  return roads;
}

// Distance from p to the nearest centre line, on the ground plane.
float OffRoad(const std::vector<TrafficRoad>& roads, Vec3 p) {
  float best = 1e9f;
  for (const TrafficRoad& r : roads)
    for (size_t i = 1; i < r.points.size(); ++i) {
      Vec3 a = r.points[i - 1], b = r.points[i];
      Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
      // t is the place of the nearest point along the segment, held to its ends. With a = (0, 0),
      // b = (0, 25) and p = (3, 30) in x and z, 750 / 625 = 1.2 becomes 1, and the distance is
      // taken from b: about 5.8 m. Neighbouring points must differ, since the squared length is
      // the divisor.
      float t = std::clamp(Dot(ap, ab) / ab.sqrMagnitude(), 0.0f, 1.0f);
      best = std::min(best, (ap - ab * t).magnitude());
    }
  return best;
}

// Two car footprints (length x 1.8 m) overlap: separating-axis test on the ground plane.
bool Overlap(const Transform& a, const Transform& b, float length) {
  Vec3 ca = a.position(), cb = b.position();
  // For two rectangles the directions of their sides are enough: if they are apart, a gap shows on
  // at least one of these four axes.
  Vec3 axes[4] = {a.forward(), a.right(), b.forward(), b.right()};
  Vec3 half[2][2] = {{a.forward() * (length / 2), a.right() * 0.9f},
                     {b.forward() * (length / 2), b.right() * 0.9f}};
  for (Vec3 ax : axes) {
    // Dropping y keeps a pitched car's axis on the ground; normalising again keeps the projections
    // in metres.
    ax = Vec3{ax.x, 0, ax.z}.normalized();
    float ra = std::fabs(Dot(half[0][0], ax)) + std::fabs(Dot(half[0][1], ax));
    float rb = std::fabs(Dot(half[1][0], ax)) + std::fabs(Dot(half[1][1], ax));
    // One axis with a gap settles it. Two parallel cars side by side reach 0.9 + 0.9 = 1.8 m on
    // their right axis, so centres 2 m apart are clear. Exact contact counts as overlap.
    if (std::fabs(Dot(cb - ca, ax)) > ra + rb) return false;
  }
  return true;
}

// Twenty cars on the grid around a standing player. The road list is kept so that tests can
// measure against the same roads the traffic was given.
class TrafficTest : public ::testing::Test {
 protected:
  Engine e;
  TrafficSystem* traffic = nullptr;
  GameObject* player = nullptr;
  std::vector<TrafficRoad> roads = Grid();

  void SetUp() override {
    Random::Seed(11);
    e.SetFixedFrameTime(0.05);
    player = e.CreateObject("Player");
    player->transform().SetPosition({kSpacing, 0, kSpacing + 30});  // beside a road, off it
    // At (230, 230) the player is 30 m from the two nearest centre lines, well beyond the 4 m half
    // width, so it blocks no lane.
    player->transform().SetPosition({kSpacing + 30, 0, kSpacing + 30});
    traffic = e.CreateObject("Trafego")->AddComponent<TrafficSystem>();
    traffic->maxCars = 20;
    traffic->minSpawnDistance = 20;
    // The whole grid lies within 400 m of the player; the farthest point, the end of the spur, is
    // about 371 m away. No car is therefore removed for distance unless a test changes the radii
    // or the camera.
    traffic->spawnRadius = 400;
    traffic->despawnRadius = 500;
    traffic->SetRoads(roads);
    traffic->SetCamera(player);
  }
};

TEST_F(TrafficTest, CarsAreTaggedAndHeldUnderTheHolder) {
  e.Frames(40);
  auto cars = traffic->Cars();
  ASSERT_EQ(cars.size(), 20u);
  for (auto& c : cars) {
    EXPECT_EQ(c.object->tag, "TrafficCar");
    EXPECT_EQ(c.object->transform().parent(), &traffic->holder()->transform());
  }
  // The same count by tag shows that no car exists outside the system's own list.
  EXPECT_EQ(e.FindGameObjectsWithTag("TrafficCar").size(), 20u);
}

TEST_F(TrafficTest, TenMinutesStayOnTheRoadWithoutOverlapOrStandstill) {
  // Metres covered by all cars together. Each sample adds speed times 0.5 s, the five frames of
  // 0.1 s between samples. The bound at the end, 48,000 m, is a mean of 4 m/s per car.
  double travelled = 0;
  int samples = 0;
  e.SetFixedFrameTime(0.1);
  for (int frame = 0; frame < 6000; ++frame) {
    e.Frame();
    if (frame % 5) continue;
    auto cars = traffic->Cars();
    for (size_t i = 0; i < cars.size(); ++i) {
      Transform& t = cars[i].object->transform();
      // This holds the car's centre to the carriageway, 4 m either side of the centre line, not
      // its corners.
      ASSERT_LE(OffRoad(roads, t.position()), kWidth / 2) << "frame " << frame;
      travelled += cars[i].speed * 0.5;
      for (size_t j = i + 1; j < cars.size(); ++j)
        ASSERT_FALSE(Overlap(t, cars[j].object->transform(), traffic->carLength))
            << "frame " << frame << " cars " << i << " and " << j << " lanes " << cars[i].lane
            << "," << cars[j].lane << " at " << t.position().x << "," << t.position().z << " / "
            << cars[j].object->transform().position().x << ","
            << cars[j].object->transform().position().z << " speeds " << cars[i].speed << ","
            << cars[j].speed;
    }
    ++samples;
  }
  // Twenty cars for ten minutes at town speed cover tens of kilometres; a jam would not.
  EXPECT_GT(travelled, 20 * 600 * 4.0);
  EXPECT_LT(traffic->recycledCount(), 40);
}

TEST_F(TrafficTest, ClearingRemovesOnlyCarsInsideTheRadius) {
  e.Frames(40);
  Vec3 centre{kSpacing, 0, kSpacing};
  int inside = 0;
  for (auto& c : traffic->Cars())
    if (Distance(c.object->transform().position(), centre) <= 150) ++inside;
  size_t before = traffic->Cars().size();
  // Traffic is stopped before clearing so that the frame below cannot refill the area or move a
  // car over its edge, which would upset both checks.
  traffic->DisableTrafficManager();
  EXPECT_EQ(traffic->ClearTrafficOnArea(centre, 150), inside);
  e.Frame();
  for (GameObject* go : e.FindGameObjectsWithTag("TrafficCar"))
    EXPECT_GT(Distance(go->transform().position(), centre), 150);
  EXPECT_EQ(e.FindGameObjectsWithTag("TrafficCar").size(), before - inside);
}

TEST_F(TrafficTest, DisabledTrafficNeitherMovesNorSpawns) {
  e.Frames(5);
  traffic->DisableTrafficManager();
  auto before = traffic->Cars();
  std::vector<Vec3> where;
  // Positions are copied out because the list refers to live objects; comparing through it later
  // would compare each car with itself.
  for (auto& c : before) where.push_back(c.object->transform().position());
  e.Frames(100);
  auto after = traffic->Cars();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i].object->transform().position(), where[i]);
  traffic->EnableTrafficManager();
  e.Frames(100);
  EXPECT_EQ(traffic->Cars().size(), 20u);
}

TEST_F(TrafficTest, TrafficFollowsTheCamera) {
  traffic->spawnRadius = 150;
  traffic->despawnRadius = 200;
  e.Frames(60);
  GameObject* walker = e.CreateObject("Personagem2");
  // The nearest road point, the corner at the origin, is about 424 m away. That is beyond both
  // radii, so one frame must remove the cars and none can replace them.
  walker->transform().SetPosition({-300, 0, -300});  // far off the grid's corner
  traffic->SetCamera(walker);
  e.Frame();
  for (auto& c : traffic->Cars())
    EXPECT_LE(Distance(c.object->transform().position(), walker->transform().position()), 200);
  traffic->SetCamera(player);
  e.Frames(60);
  EXPECT_GT(traffic->Cars().size(), 5u);
}

TEST_F(TrafficTest, CarsStopBehindThePlayerStandingInTheLane) {
  traffic->maxCars = 1;
  traffic->minSpawnDistance = 0;
  e.Frame();
  ASSERT_EQ(traffic->Cars().size(), 1u);
  // Put the player in the car's path, 25 m ahead.
  Transform& car = traffic->Cars()[0].object->transform();
  // Placed along the car's own heading, so the test does not depend on which lane the random spawn
  // chose.
  player->transform().SetPosition(car.position() + car.forward() * 25);
  e.Frames(200);
  auto cars = traffic->Cars();
  ASSERT_EQ(cars.size(), 1u);
  EXPECT_LT(cars[0].speed, 0.1f);
  float gap = Distance(cars[0].object->transform().position(), player->transform().position());
  // The gap runs from the car's centre to the player's origin, so more than a car length leaves at
  // least half a length in front of the nose. Under 25 m shows that it drove up before stopping.
  EXPECT_GT(gap, traffic->carLength);
  EXPECT_LT(gap, 25);
}

// One straight two-way road a kilometre long, for following without junctions.
constexpr float kStraight = 1000;
std::vector<TrafficRoad> Straight() {
  TrafficRoad r;
  for (int i = 0; i <= 10; ++i) r.points.push_back({0, 0, kStraight * i / 10});
  r.width = kWidth;
  // Above the fastest player speed used on this road, 12, so the player ahead and not the limit
  // sets the car's pace.
  r.speedLimit = 25;
  return {r};
}

// A player vehicle drawn as boxes along its heading (+z): each {length, centre z}, 2.5 m wide.
GameObject* PlayerOfParts(Engine& e, std::initializer_list<std::pair<float, float>> parts) {
  GameObject* p = e.CreateObject("Veiculo");
  for (auto [length, z] : parts) {
    GameObject* part = e.CreateObject("Parte", &p->transform());
    part->transform().localPosition = {0, 1.5f, z};
    part->AddComponent<MeshRenderer>()->mesh = Mesh::Box({2.5f, 3, length});
  }
  // The map pin over a vehicle is no part of what stands on the road.
  GameObject* pin = e.CreateObject("PlayerIconeFace", &p->transform());
  // If counted, this 24 m plate would put the rear 12 m behind the origin, and the footprint check
  // for the shorter vehicles would fail.
  pin->transform().localPosition = {0, 40, 0};
  pin->AddComponent<MeshRenderer>()->mesh = Mesh::Box({24, 0.1f, 24});
  return p;
}

TEST_F(TrafficTest, ACarFollowingAStoppedPlayerStopsBehindItsRearWithoutTouching) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<float, float>> parts;
    float rear;  // metres from the origin to the back
  };
  // The rear is the far end of the last box: -0.5 - 9 / 2 = -5 for the truck, -8.5 - 13 / 2 = -15
  // for the semi-trailer. With no parts but the pin, the system has to fall back on a car's 2.25
  // m.
  const Case cases[] = {
      {"a car-sized player", {}, 2.25f},
      {"a rigid truck", {{9, -0.5f}}, 5},
      {"a tractor with its semi-trailer", {{6.5f, 0}, {13, -8.5f}}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine eng;
    eng.SetFixedFrameTime(0.05);
    auto* t = eng.CreateObject("Trafego")->AddComponent<TrafficSystem>();
    t->maxCars = 1;
    t->SetRoads(Straight());
    // The order of the two points selects the direction of travel; a negative result means that no
    // lane was found.
    int lane = t->FindLane({0, 0, 0}, {0, 0, kStraight});
    ASSERT_GE(lane, 0);
    GameObject* car = t->SpawnCar(lane, 10);
    ASSERT_NE(car, nullptr);
    GameObject* player = PlayerOfParts(eng, c.parts);
    // Standing in the car's lane, its back 60 m ahead of the car's nose.
    Vec3 nose = car->transform().position() + Vec3{0, 0, t->carLength / 2};
    player->transform().SetPosition({nose.x, 0, nose.z + 60 + c.rear});
    t->SetCamera(player);
    float closest = 1e9f;
    for (int f = 0; f < 400; ++f) {
      eng.Frame();
      float gap = player->transform().position().z - c.rear -
                  (car->transform().position().z + t->carLength / 2);
      // The smallest gap of the whole run is kept, so a car that came too close and ended up
      // farther away would still be caught.
      closest = std::min(closest, gap);
    }
    auto cars = t->Cars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_LT(cars[0].speed, 0.05f) << "it has stopped";
    EXPECT_GT(closest, 0.8f * t->minGap) << "never closer than the gap it keeps";
    EXPECT_LT(closest, t->minGap + 3) << "it drove up behind the player";
    EXPECT_NEAR(t->playerFootprint().rear, c.rear, 0.01f);
  }
}

TEST_F(TrafficTest, TheGapKeptBehindAMovingPlayerGrowsWithItsSpeed) {
  std::vector<float> gaps;
  for (float speed : {4.0f, 8.0f, 12.0f}) {
    SCOPED_TRACE(speed);
    Engine eng;
    eng.SetFixedFrameTime(0.05);
    auto* t = eng.CreateObject("Trafego")->AddComponent<TrafficSystem>();
    t->maxCars = 1;
    t->SetRoads(Straight());
    GameObject* car = t->SpawnCar(t->FindLane({0, 0, 0}, {0, 0, kStraight}), 2);
    ASSERT_NE(car, nullptr);
    GameObject* player = PlayerOfParts(eng, {{9, 0}});
    // With a 9 m box centred on the player, its back starts 15.5 m ahead of the car's centre.
    Vec3 at = car->transform().position() + Vec3{0, 0, 20};
    player->transform().SetPosition(at);
    t->SetCamera(player);
    float closest = 1e9f, gap = 0;
    for (int f = 0; f < 600; ++f) {
      // The player moves before the frame, so the gap compares both vehicles at the same moment.
      // In 30 s at 12 m/s it covers 360 m and stays on the kilometre of road.
      at.z += speed * 0.05f;
      player->transform().SetPosition(at);
      eng.Frame();
      gap = at.z - 4.5f - (car->transform().position().z + t->carLength / 2);
      closest = std::min(closest, gap);
    }
    ASSERT_EQ(t->Cars().size(), 1u);
    EXPECT_NEAR(t->Cars()[0].speed, speed, 0.5f) << "following at the player's speed";
    // The gap kept has a fixed part and a part of headway seconds times speed; a tenth of the
    // second part is allowed as slack. It must hold from the first frame on, not just once the
    // speed has settled.
    EXPECT_GT(closest, t->minGap + t->headway * speed * 0.9f);
    gaps.push_back(gap);
  }
  // The speeds are 4 m/s apart, so each step must add more than 3 m.
  EXPECT_GT(gaps[1], gaps[0] + 3);
  EXPECT_GT(gaps[2], gaps[1] + 3);
}

TEST(TrafficJunction, CarsArrivingTogetherCrossOneAtATime) {
  Random::Seed(5);
  Engine e;
  e.SetFixedFrameTime(1.0 / 30);
  GameObject* player = e.CreateObject("Player");
  player->transform().SetPosition({60, 0, 60});
  auto* traffic = e.CreateObject("Trafego")->AddComponent<TrafficSystem>();
  traffic->maxCars = 2;  // only the two placed here
  std::vector<TrafficRoad> roads;
  Vec3 centre{0, 0, 0};
  // Four arms ending in the same point form the junction; each is a single 150 m segment.
  for (Vec3 end : {Vec3{0, 0, -150}, Vec3{-150, 0, 0}, Vec3{0, 0, 150}, Vec3{150, 0, 0}}) {
    TrafficRoad r;
    r.points = {end, centre};
    r.width = kWidth;
    roads.push_back(r);
  }
  traffic->SetRoads(roads);
  traffic->SetCamera(player);
  int fromSouth = traffic->FindLane({0, 0, -150}, centre);
  int fromWest = traffic->FindLane({-150, 0, 0}, centre);
  ASSERT_GE(fromSouth, 0);
  ASSERT_GE(fromWest, 0);
  // Both cars start at 100 on arms of equal length, so they reach the centre together and one has
  // to give way.
  GameObject* a = traffic->SpawnCar(fromSouth, 100);
  GameObject* b = traffic->SpawnCar(fromWest, 100);
  auto inJunction = [&](GameObject* car) {
    return Distance(car->transform().position(), centre) < kWidth / 2 + 1;
  };
  // Slowest speed of each car in the last 25 m of its approach, and whether it got through.
  float slowest[2] = {1e9f, 1e9f};
  bool crossed[2] = {false, false};
  const int approach[2] = {fromSouth, fromWest};
  for (int frame = 0; frame < 30 * 20; ++frame) {
    e.Frame();
    ASSERT_FALSE(inJunction(a) && inJunction(b)) << "frame " << frame;
    for (auto& c : traffic->Cars()) {
      int k = c.object == a ? 0 : 1;
      // Leaving the approach lane counts as having entered the crossing. From then on the speed is
      // no longer sampled, so slowing in a turn is not mistaken for giving way.
      if (c.lane != approach[k]) crossed[k] = true;
      if (!crossed[k] && Distance(c.object->transform().position(), centre) < 25)
        slowest[k] = std::min(slowest[k], c.speed);
    }
  }
  EXPECT_TRUE(crossed[0] && crossed[1]);
  // The first in keeps its speed; the other slows for it.
  EXPECT_GT(std::max(slowest[0], slowest[1]), 10);
  // Taking the larger and the smaller value leaves open which car goes first.
  EXPECT_LT(std::min(slowest[0], slowest[1]), 6);
  EXPECT_EQ(traffic->recycledCount(), 0);
}

}  // namespace
}  // namespace estrada
