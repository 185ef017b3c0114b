#pragma once
// A driving scene's bus lines on an in-memory store at 60 frames a second: the cockpit, the GPS
// over the shipped road graph, the bus lines at the map's stations, and one catalogue bus with
// its passengers, floating without gravity, so that placing it inside a trigger is all the
// physics needs to report it.
#include "jobs_fixture.h"
#include "jobs/passengers/enter_rodoviaria.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "jobs/passengers/termina_rodoviaria.h"
#include "navigation/exemplo_gps.h"
#include "navigation/graph_io.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/ui/builder.h"
#include "scenes/authoring/cockpit_hud.h"
#include "scenes/authoring/gps_scene.h"
#include "scenes/authoring/passenger_scene.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/region_map.h"
#include "vehicles/local_player.h"
#include "vehicles/manager_truck.h"

namespace estrada {

inline constexpr int kOnibus = 9;

// Stands in for a networked vehicle's ghost state: counts the markings.
class FantasmaDeTeste : public Component, public GhostTarget {
 public:
  int marcado = 0;
  void InvisibleCar(int i) override {
    if (i != 0) ++marcado;
  }
};

class PassengersFixture : public JobsFixture {
 protected:
  Manager_Truck* m = nullptr;
  EntregasPassageiros* c = nullptr;
  GPS* gps = nullptr;
  GameObject* bus = nullptr;
  std::vector<Ref<GameObject>> sentados;

  void SetUp() override {
    JobsFixture::SetUp();
    E().BeginBatch();
    GameObject* canvas = ui::Panel(E(), nullptr, "CanvasHUD");
    m = BuildCockpitHud(E(), &canvas->transform());
    m->ScriptCeu->changeWeather = false;
    GameObject* group = E().CreateObject("SistemaPassageiros");
    static const GraphLoad graph = LoadGraphFile(DataRoot() / "map" / "road_graph.json");
    gps = BuildGpsSystem(E(), &E().CreateObject("SistemaGPS")->transform(), graph.points);
    c = BuildPassengerSystem(E(), &group->transform(), Map(), m);
    BuildVehicle(kOnibus);
    bus = car;
    sentados = AddBusPassengers(E(), *tm);
    E().EndBatch();
    // What the bus's hook-up hands over.
    for (ExemploGPS* r : E().FindObjectsOfType<ExemploGPS>(true)) r->truckmanagerCode = tm;
    gps->truckmanagerCode = tm;
    c->truckmanagerCode = tm;
    for (auto* r : E().FindObjectsOfType<EnterRodoviaria>(true)) r->truckmanagerCode = tm;
    for (auto* t : E().FindObjectsOfType<TerminaRodoviaria>(true)) t->truckmanagerCode = tm;
    E().Frame();
  }

  // Gives the bus the ghost state of a networked vehicle on its collider objects; `outroJogador`
  // also takes their tags away, as on another player's copy. Marks() counts the markings since.
  void ComoVeiculoDeRede(bool outroJogador) {
    std::vector<Collider*> colliders;
    bus->GetComponentsInChildren(colliders, true);
    for (Collider* col : colliders) {
      if (col->isTrigger) continue;
      if (outroJogador) col->gameObject()->tag = "Untagged";
      if (!col->gameObject()->GetComponent<FantasmaDeTeste>())
        fantasmas_.push_back(col->gameObject()->AddComponent<FantasmaDeTeste>());
    }
    if (outroJogador) bus->tag = "Untagged";
    ASSERT_FALSE(fantasmas_.empty());
  }
  int Marcas() const {
    int n = 0;
    for (auto* f : fantasmas_) n += f->marcado;
    return n;
  }

  EnterRodoviaria* Estacao(Cidade cidade) {
    return c->Inicio(cidade)->GetComponent<EnterRodoviaria>();
  }
  TerminaRodoviaria* Chegada(Cidade cidade) {
    return c->Termina(cidade)->GetComponent<TerminaRodoviaria>();
  }
  // Opens the line's station panel, as its cockpit button does, and presses the line's button.
  bool Aceita(int linha) {
    Estacao(TabelaLinhas()[linha].origem)->AceitouMostrarFretes();
    return c->Botao(linha)->Click();
  }

 private:
  std::vector<FantasmaDeTeste*> fantasmas_;
};

}  // namespace estrada
