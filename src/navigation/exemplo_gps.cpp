/*
 * Repeats a route request to the GPS while enabled and hides the lines when disabled. Each request
 * plans afresh from the vehicle's present position.
 */
#include "navigation/exemplo_gps.h"

#include "navigation/gps.h"
#include "navigation/route_drawer.h"
#include "platform/engine/engine.h"
#include "vehicles/manager_truck.h"
#include "vehicles/truck_manager.h"

namespace estrada {

GPS* GerenciaGPSDaCena() {
  if (Manager_Truck* cockpit = Manager_Truck::instanciamanager.get()) {
    if (cockpit->GerenciaGPS) {
      if (GPS* gps = cockpit->GerenciaGPS->GetComponent<GPS>()) return gps;
    }
  }
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().FindObjectOfType<GPS>(true);
}

void ExemploGPS::OnEnable() {
  // The first request comes only after 1 s, so enabling alone draws no route yet.
  InvokeRepeating(
      "LoadGPS", [this] { LoadGPS(); }, 1, 1);
}

void ExemploGPS::OnDisable() {
  // The requests stop before the lines are hidden, since a later one would switch them on again
  // through GPS::LigarGPS.
  CancelInvoke();
  RouteDrawer* drawer = nullptr;
  if (GPS* gps = GerenciaGPSDaCena()) drawer = gps->routeDrawer.get();
  if (!drawer && Engine::HasCurrent())
    drawer = Engine::Current().FindObjectOfType<RouteDrawer>(true);
  if (drawer) drawer->DesativarLinhas();
}

void ExemploGPS::LoadGPS() {
  if (!truckmanagerCode) return;  // no vehicle yet: nothing to route from
  GPS* gps = GerenciaGPSDaCena();
  if (!gps) return;
  gps->LigarGPS(truckmanagerCode->gameObject(), destino.get());
}

}  // namespace estrada
