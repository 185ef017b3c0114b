#pragma once
// A driving scene's freight system on an in-memory store at 60 frames a second: the cockpit, the
// GPS over the shipped road graph, the freight system at the map's places, and one catalogue
// vehicle (2: a tractor unit, 0: a rigid truck, 14: a van) floating without gravity, so that
// placing it inside a trigger is all the physics needs to report it.
#include "jobs_fixture.h"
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

class FreightFixture : public JobsFixture {
 protected:
  Manager_Truck* m = nullptr;
  EntregasFretes* f = nullptr;
  GPS* gps = nullptr;

  void Build(int vehicle) {
    E().BeginBatch();
    GameObject* canvas = ui::Panel(E(), nullptr, "CanvasHUD");
    m = BuildCockpitHud(E(), &canvas->transform());
    m->ScriptCeu->changeWeather = false;
    GameObject* group = E().CreateObject("SistemaFrete");
    static const GraphLoad graph = LoadGraphFile(DataRoot() / "map" / "road_graph.json");
    gps = BuildGpsSystem(E(), &E().CreateObject("SistemaGPS")->transform(), graph.points);
    f = BuildFreightSystem(E(), &group->transform(), Map(), m);
    BuildVehicle(vehicle);
    E().EndBatch();
    // What the vehicle's hook-up hands over.
    for (ExemploGPS* r : E().FindObjectsOfType<ExemploGPS>(true)) r->truckmanagerCode = tm;
    gps->truckmanagerCode = tm;
    gps->playerReal = &car->transform();
    f->truckmanagerCode = tm;
    f->Iniciar();
    E().Frame();
  }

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
