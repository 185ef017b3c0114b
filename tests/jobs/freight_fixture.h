#pragma once
// A driving scene's freight system on an in-memory store at 60 frames a second: the cockpit, the
// GPS over the shipped road graph, the freight system at the map's places, and one catalogue
// vehicle (2: a tractor unit, 0: a rigid truck, 14: a van) floating without gravity, so that
// placing it inside a trigger is all the physics needs to report it.
#include <gtest/gtest.h>

#include <memory>

#include "core/data_game.h"
#include "jobs/freight/enter_deposito.h"
#include "jobs/freight/entregas_fretes.h"
#include "navigation/exemplo_gps.h"
#include "navigation/graph_io.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/ui/builder.h"
#include "scenes/authoring/cockpit_hud.h"
#include "scenes/authoring/freight_scene.h"
#include "scenes/authoring/gps_scene.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/region_map.h"

namespace estrada {

inline constexpr int kTrator = 2, kTruck = 0, kVan = 14;

class FreightFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  Manager_Truck* m = nullptr;
  EntregasFretes* f = nullptr;
  GPS* gps = nullptr;
  GameObject* car = nullptr;
  Truck_Manager* tm = nullptr;
  Rigidbody* rb = nullptr;

  Engine& E() { return *engine; }

  static const RegionMap& Map() {
    static const RegionMap map = [] {
      RegionMapResult r = LoadRegionMap(DataRoot() / "map");
      EXPECT_TRUE(r.ok()) << r.error;
      return r.ok() ? *r.map : RegionMap{};
    }();
    return map;
  }

  void SetUp() override {
    engine.reset();
    engine = std::make_unique<Engine>();
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    E().SetFixedFrameTime(1.0 / 60);
    Prefs().SetString("Online", "false");
    DataGame::Result = 0;
  }
  void TearDown() override { engine.reset(); }

  void Build(int vehicle) {
    E().BeginBatch();
    GameObject* canvas = ui::Panel(E(), nullptr, "CanvasHUD");
    m = BuildCockpitHud(E(), &canvas->transform());
    m->ScriptCeu->changeWeather = false;
    GameObject* group = E().CreateObject("SistemaFrete");
    static const GraphLoad graph = LoadGraphFile(DataRoot() / "map" / "road_graph.json");
    gps = BuildGpsSystem(E(), &E().CreateObject("SistemaGPS")->transform(), graph.points);
    f = BuildFreightSystem(E(), &group->transform(), Map(), m);
    car = BuildCatalogueVehicle(E(), vehicle);
    tm = car->GetComponent<Truck_Manager>();
    rb = car->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    car->transform().SetPosition({0, 200, 0});  // far from every place
    E().EndBatch();
    // What the vehicle's hook-up hands over.
    for (ExemploGPS* r : E().FindObjectsOfType<ExemploGPS>(true)) r->truckmanagerCode = tm;
    gps->truckmanagerCode = tm;
    gps->playerReal = &car->transform();
    f->truckmanagerCode = tm;
    f->Iniciar();
    E().Frame();
  }

  // Puts the vehicle at rest at `p` and lets the physics see it there.
  void Put(Vec3 p, int frames = 3) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    car->transform().SetPosition(p);
    E().Frames(frames);
  }
  // Onto a place: the trigger's box stands on the place's position.
  void PutAt(GameObject* place) { Put(place->transform().position() + Vec3{0, 0.3f, 0}); }
  void Away() { Put({0, 200, 0}); }

  // Opens the job's depot board, as its cockpit button does, and presses the job's button.
  bool Accept(int row) {
    Origem o = TabelaFretes()[row].origem;
    auto* depot = f->Inicio(o)->GetComponent<EnterDeposito>();
    if (!depot) return false;
    depot->AceitouMostrarFretes();
    return f->Botao(row)->Click();
  }

  int Row(const char* operacao) {
    for (int i = 0; i < kFretes; ++i)
      if (std::string(TabelaFretes()[i].operacao) == operacao) return i;
    ADD_FAILURE() << operacao;
    return 0;
  }
  GameObject* Obj(const std::string& name) {
    GameObject* go = E().Find(name, true);
    EXPECT_NE(go, nullptr) << name;
    return go;
  }
};

inline bool Near(Vec3 a, Vec3 b, float tol = 1e-3f) {
  return Distance(a, b) <= tol;
}

}  // namespace estrada
