#pragma once
// A small driving scene for the GPS: the GPS object with its route drawer, the player's vehicle
// with its registry and map marker, and destination objects.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "navigation/gps.h"
#include "navigation/route_drawer.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "vehicles/truck_manager.h"

namespace estrada::testing {

// Nodes along +x every `spacing` metres, driven both ways.
inline std::vector<Point> Street(int n, float spacing = 100) {
  std::vector<Point> g(n);
  for (int i = 0; i < n; ++i) {
    g[i].position = {i * spacing, 0, 0};
    if (i > 0) g[i].neighbours.push_back(i - 1);
    if (i + 1 < n) g[i].neighbours.push_back(i + 1);
  }
  return g;
}

class GpsScene : public ::testing::Test {
 protected:
  std::optional<Engine> scene;
  GPS* gps = nullptr;
  RouteDrawer* drawer = nullptr;
  Truck_Manager* vehicle = nullptr;
  GameObject* marker = nullptr;

  void SetUp() override { Fresh(); }

  // An empty scene, for table cases that each need their own.
  void Fresh() {
    scene.reset();
    scene.emplace();
    scene->SetFixedFrameTime(1.0 / 60);
    Logger::Instance().Clear();
  }

  void Build(const std::vector<Point>& graph, SearchPolicy policy = SearchPolicy::Indexed,
             Vec3 gpsPosition = {}) {
    scene->BeginBatch();
    GameObject* g = scene->CreateObject("GerenciaGPS");
    g->transform().SetPosition(gpsPosition);
    drawer = g->AddComponent<RouteDrawer>();
    gps = g->AddComponent<GPS>();
    gps->points = graph;
    gps->politica = policy;
    GameObject* v = scene->CreateObject("Veiculo");
    vehicle = v->AddComponent<Truck_Manager>();
    marker = scene->CreateObject("PlayerIcone");
    vehicle->PlayerIcone = marker;
    gps->truckmanagerCode = vehicle;
    gps->playerReal = &v->transform();
    scene->EndBatch();
  }

  GameObject* Objeto(const std::string& name, Vec3 at) {
    GameObject* o = scene->CreateObject(name);
    o->transform().SetPosition(at);
    return o;
  }
  // The vehicle at `at`, heading `yaw` degrees (0 faces +z, 90 faces +x).
  void Drive(Vec3 at, float yaw) {
    vehicle->transform().SetPosition(at);
    vehicle->transform().SetRotation(Quat::Euler(0, yaw, 0));
  }
  void Wait(double seconds) { scene->Frames(static_cast<int>(seconds * 60 + 0.5)); }

  bool LinesShown() const { return drawer->line->enabled() && drawer->line2->enabled(); }
  std::vector<float> LineXs() const {
    std::vector<float> xs;
    for (Vec3 p : drawer->line->positions) xs.push_back(p.x);
    return xs;
  }
};

}  // namespace estrada::testing
