#include "navigation/gps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "gps_fixture.h"
#include "road_grid.h"

namespace estrada {
namespace {

using ::testing::ElementsAre;
using testing::GpsScene;
using testing::Street;

class GpsTest : public GpsScene {};

TEST_F(GpsTest, BuildsTheRunTimeGraphWithTheIndexedSearchAndTheArrivalThreshold) {
  Build(Street(3));
  ASSERT_NE(gps->pesquisa(), nullptr);
  EXPECT_EQ(gps->pesquisa()->policy(), SearchPolicy::Indexed);
  EXPECT_EQ(gps->pontoCount(), 3);
  EXPECT_FLOAT_EQ(gps->distanciadestinosqr, 400);
  EXPECT_FALSE(gps->mostrarGizmos);
  EXPECT_EQ(gps->routeDrawer.get(), drawer);
  EXPECT_EQ(gps->CalcularDistancia(0, 2), 40000);
}

TEST_F(GpsTest, LigarGPSPlansFromTheNodesNearestBothObjectsAndDrawsTheRoute) {
  Build(Street(4));
  Drive({-10, 0, 3}, 90);
  GameObject* destino = Objeto("Destino", {290, 0, 0});
  gps->LigarGPS(vehicle->gameObject(), destino);
  EXPECT_TRUE(gps->gpsAtivado);
  EXPECT_THAT(gps->rota(), ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(gps->RetornarCaminho(3), gps->rota());
  EXPECT_THAT(LineXs(), ElementsAre(0, 100, 200, 300));
  scene->Frame();
  EXPECT_TRUE(LinesShown());
  // The segment from the vehicle to the next node.
  EXPECT_EQ(drawer->line2->positions[0], (Vec3{-10, 0, 3}));
  EXPECT_EQ(drawer->line2->positions[1], (Vec3{0, 0, 0}));

  gps->DesligarGPS();
  scene->Frame();
  EXPECT_FALSE(gps->gpsAtivado);
  EXPECT_FALSE(LinesShown());
}

TEST_F(GpsTest, TheMapMarkerFollowsTheVehicleOffsetByTheGpsObject) {
  Build(Street(2), SearchPolicy::Indexed, {10, 0, 5});
  Drive({40, 2, 25}, 90);
  scene->Frame();  // the GPS is off: the marker moves all the same
  EXPECT_EQ(marker->transform().position(), (Vec3{30, 2, 20}));
  EXPECT_NEAR(Dot(marker->transform().forward(), Vec3{1, 0, 0}), 1, 1e-5);
}

TEST_F(GpsTest, StartEqualToDestinationKeepsThePolylineAndOnlyTheSegmentFollows) {
  Build(Street(4));
  Drive({-10, 0, 0}, 90);
  gps->LigarGPS(vehicle->gameObject(), Objeto("Longe", {300, 0, 0}));
  ASSERT_THAT(LineXs(), ElementsAre(0, 100, 200, 300));
  // Far from the destination (the route has one node, but the plain distance is over 400 m).
  Drive({190, 0, 0}, 90);
  GameObject* aqui = Objeto("Aqui", {200, 0, 900});
  gps->LigarGPS(vehicle->gameObject(), Objeto("Perto", {205, 0, 0}));
  EXPECT_THAT(gps->rota(), ElementsAre(2));
  gps->LigarGPS(vehicle->gameObject(), aqui);
  EXPECT_THAT(gps->rota(), ElementsAre(2));
  scene->Frame();
  EXPECT_THAT(LineXs(), ElementsAre(0, 100, 200, 300));
  EXPECT_EQ(drawer->line2->positions[0], (Vec3{190, 0, 0}));
  EXPECT_EQ(drawer->line2->positions[1], (Vec3{200, 0, 0}));
  EXPECT_TRUE(gps->gpsAtivado);  // 900 m away
}

// With fewer than two nodes left the route ends once the plain distance to the destination is
// under the squared setting: 400 m with the default 20 m, not 20 m.
TEST_F(GpsTest, ArrivalComparesThePlainDistanceWithTheSquaredSetting) {
  struct Case {
    float distanciadestino;
    float distancia;
    bool chegou;
  };
  for (const Case& c : {Case{20, 399, true}, Case{20, 401, false}, Case{20, 25, true},
                        Case{5, 24, true}, Case{5, 26, false}}) {
    SCOPED_TRACE(::testing::Message() << c.distanciadestino << " / " << c.distancia);
    Fresh();
    Build(Street(1));
    gps->distanciadestino = c.distanciadestino;
    gps->ConstruirGrafo();
    Drive({0, 0, 0}, 90);
    gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {c.distancia, 0, 0}));
    ASSERT_THAT(gps->rota(), ElementsAre(0));
    scene->Frame();
    EXPECT_EQ(gps->gpsAtivado, !c.chegou);
    EXPECT_EQ(LinesShown(), !c.chegou);
  }
}

TEST_F(GpsTest, PassingNodeZeroDropsItAndRedrawsFromNodeOne) {
  Build(Street(4));
  Drive({-10, 0, 0}, 90);
  gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {300, 0, 0}));
  Wait(0.5);  // 110 m to node 1 is not less than node 1's 100 m from node 0
  EXPECT_THAT(gps->rota(), ElementsAre(0, 1, 2, 3));
  Drive({45, 0, 0}, 90);
  Wait(0.2);
  EXPECT_THAT(gps->rota(), ElementsAre(1, 2, 3));
  EXPECT_THAT(LineXs(), ElementsAre(100, 200, 300));
  // Node 2 lies ahead while the route starts at node 1: the route is planned again from there.
  Drive({160, 0, 0}, 90);
  Wait(0.2);
  EXPECT_THAT(gps->rota(), ElementsAre(2, 3));
  // Past node 2: dropped, and the last node alone is drawn.
  Drive({245, 0, 0}, 90);
  Wait(0.2);
  EXPECT_THAT(gps->rota(), ElementsAre(3));
  EXPECT_THAT(LineXs(), ElementsAre(300));
}

// Node 0 goes once the vehicle is closer to node 1 than node 0 is (100 m here), not before.
TEST_F(GpsTest, NodeZeroGoesExactlyWhenTheVehicleIsCloserToNodeOneThanNodeZeroIs) {
  struct Case {
    Vec3 at;
    bool dropped;
  };
  for (const Case& c : {Case{{-1, 0, 0}, false}, Case{{1, 0, 0}, true}, Case{{0, 0, 10}, false},
                        Case{{5, 0, 20}, true}}) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.z);
    Fresh();
    Build(Street(4));
    Drive({-50, 0, 0}, 90);
    gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {300, 0, 0}));
    Drive(c.at, 90);
    Wait(0.2);
    EXPECT_EQ(gps->rota().size(), c.dropped ? 3u : 4u);
  }
}

TEST_F(GpsTest, FollowingStepsRunEveryTenthOfASecond) {
  Build(Street(4));
  Drive({-10, 0, 0}, 90);
  gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {300, 0, 0}));
  scene->Frames(7);  // the step just ran; the next one is 0.1 s away
  Drive({45, 0, 0}, 90);
  scene->Frames(4);
  EXPECT_EQ(gps->rota().size(), 4u);
  scene->Frames(3);
  EXPECT_EQ(gps->rota().size(), 3u);
}

TEST_F(GpsTest, TurningRoundReplansFromTheNodeAhead) {
  // Two streets from node 0: east through 1 to the destination 2, and north through 3 and 4.
  std::vector<Point> g(5);
  g[0] = {0, {1, 3}, {0, 0, 0}, 0};
  g[1] = {0, {0, 2}, {100, 0, 0}, 0};
  g[2] = {0, {1}, {200, 0, 0}, 0};
  g[3] = {0, {0, 4}, {0, 0, 100}, 0};
  g[4] = {0, {3}, {0, 0, 200}, 0};
  struct Case {
    float yaw;  // heading once at the new place
    bool replans;
  };
  // The vehicle is 60 m east of node 3 on the north street, more than 100 m from node 0: node 3
  // lies straight ahead heading west (270), 45 degrees off at 225, 75 degrees off at 195 and
  // behind at 90.
  for (const Case& c : {Case{270, true}, Case{225, true}, Case{195, false}, Case{90, false}}) {
    SCOPED_TRACE(c.yaw);
    Fresh();
    Build(g);
    Drive({0, 0, -5}, 90);
    gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {200, 0, 0}));
    ASSERT_THAT(gps->rota(), ElementsAre(0, 1, 2));
    Drive({60, 0, 100}, c.yaw);
    Wait(0.2);
    if (c.replans) {
      EXPECT_THAT(gps->rota(), ElementsAre(3, 0, 1, 2));
      EXPECT_THAT(LineXs(), ElementsAre(0, 0, 100, 200));
    } else {
      EXPECT_THAT(gps->rota(), ElementsAre(0, 1, 2));
    }
  }
}

TEST_F(GpsTest, AnUnreachableDestinationKeepsAndFollowsTheOldRoute) {
  std::vector<Point> g = Street(4);
  g.push_back({0, {}, {1000, 0, 1000}, 0});  // no road leads there
  Build(g);
  Drive({-10, 0, 0}, 90);
  gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {300, 0, 0}));
  gps->LigarGPS(vehicle->gameObject(), Objeto("Ilha", {1000, 0, 990}));
  EXPECT_TRUE(gps->gpsAtivado);
  EXPECT_THAT(gps->rota(), ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(LineXs(), ElementsAre(0, 100, 200, 300));
  Drive({45, 0, 0}, 90);
  Wait(0.2);
  EXPECT_THAT(gps->rota(), ElementsAre(1, 2, 3));
  // Heading for node 2 while the route starts at 1: the re-plan fails and the route stays.
  Drive({160, 0, 0}, 90);
  Wait(0.2);
  EXPECT_THAT(gps->rota(), ElementsAre(1, 2, 3));
  EXPECT_THAT(LineXs(), ElementsAre(100, 200, 300));
}

TEST_F(GpsTest, WithoutTheVehicleRegistryTheGpsDoesNothing) {
  Build(Street(4));
  gps->truckmanagerCode.Reset();
  Drive({-10, 0, 0}, 90);
  gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {300, 0, 0}));
  Drive({45, 0, 0}, 90);
  Wait(0.5);
  EXPECT_EQ(gps->rota().size(), 4u);
  EXPECT_EQ(drawer->line2->positions[0], Vec3{});
}

// The game's searcher and the list-based one drive the same trip to the same routes, frame by
// frame, on a road-like grid with one-way streets, heavy junctions and gaps.
TEST_F(GpsTest, BothSearchersFollowATripIdentically) {
  testing::RoadGridShape shape;
  shape.rows = shape.cols = 12;
  const std::vector<Point> grid = testing::RoadGrid(shape, 7);
  std::vector<std::vector<int>> rotas[2];
  for (SearchPolicy p : {SearchPolicy::Indexed, SearchPolicy::Reference}) {
    Fresh();
    Build(grid, p);
    EXPECT_EQ(gps->pesquisa()->policy(), p);
    Drive({0, 0, 0}, 45);
    gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {540, 0, 560}));
    auto& r = rotas[p == SearchPolicy::Reference];
    for (int k = 0; k < 240; ++k) {
      // A diagonal drive with a wobbling heading.
      Drive({k * 2.3f, 0, k * 2.4f}, 45 + 60 * std::sin(k * 0.1f));
      scene->Frame();
      r.push_back(gps->rota());
    }
  }
  ASSERT_FALSE(rotas[0].front().empty());
  EXPECT_EQ(rotas[0], rotas[1]);
  EXPECT_NE(rotas[0].front(), rotas[0].back());
}

TEST_F(GpsTest, LoadGPSDataCopiesTheAuthoredChildrenByIndex) {
  Build({});
  std::vector<PointEdit*> edits;
  for (int i = 0; i < 3; ++i) {
    auto* e =
        scene->CreateObject("P" + std::to_string(i), &gps->transform())->AddComponent<PointEdit>();
    e->position = {i * 10.0f, 1, 0};
    e->weight = i == 1 ? 1000 : 0;
    e->index = i;
    edits.push_back(e);
  }
  edits[0]->neighbours = {edits[2], edits[1]};
  edits[1]->neighbours = {edits[0]};
  gps->LoadGPSData();
  ASSERT_EQ(gps->points.size(), 3u);
  EXPECT_THAT(gps->points[0].neighbours, ElementsAre(2, 1));
  EXPECT_THAT(gps->points[1].neighbours, ElementsAre(0));
  EXPECT_TRUE(gps->points[2].neighbours.empty());
  EXPECT_EQ(gps->points[1].weight, 1000);
  EXPECT_EQ(gps->points[2].position, (Vec3{20, 1, 0}));

  // A child that is not a node leaves the graph as it was, and says why.
  scene->CreateObject("Estranho", &gps->transform());
  const std::vector<Point> antes = gps->points;
  gps->LoadGPSData();
  EXPECT_EQ(gps->points.size(), antes.size());
  bool logged = false;
  for (const auto& l : Logger::Instance().TakeNew())
    logged |= l.text.find("PointEdit") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace estrada
