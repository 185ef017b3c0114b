#include "flow/offline_runing.h"

#include "flow/gps_player.h"
#include "jobs/freight/entregas_fretes.h"
#include "navigation/bill_board_icones.h"
#include "navigation/exemplo_gps.h"
#include "navigation/gps.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/keyboard_driver.h"
#include "platform/world/traffic.h"
#include "vehicles/horn.h"
#include "vehicles/manager_truck.h"

namespace estrada {

void offlineRuning::Awake() {
  truck_Manager = GetComponent<Truck_Manager>();
  rcc_CarController = GetComponent<VehicleController>();
}

void offlineRuning::Start() {
  Engine& e = gameObject()->engine();
  Truck_Manager* tm = truck_Manager.get();
  if (!ownedLocally && tm) {
    for (auto* list : {&tm->VidrosChuvaLE, &tm->VidrosChuvaLD})
      for (auto& pane : *list)
        if (pane)
          if (auto* mr = pane->GetComponent<MeshRenderer>()) e.Destroy(mr);
  }
  // The minimap follows the local player's vehicle only.
  if (tm && tm->MinimapCam)
    if (auto* mini = tm->MinimapCam->GetComponent<Camera>()) mini->SetEnabled(ownedLocally);
  gerenteDeSistemas = e.FindObjectOfType<SystemsManager>(true);
  if (Horn* horn = e.FindObjectOfType<Horn>(true)) horn->truckmanagerCode = tm;
  if (gerenteDeSistemas) {
    if (GameObject* all = gerenteDeSistemas->pushAllSistemas()) {
      all->SetActive(true);
      allSystems = all;
    }
    if (Onibus) gerenteDeSistemas->ItsOnibus();
  }
  if (Manager_Truck* cockpit = Manager_Truck::instanciamanager.get()) {
    cockpit->truckManagerCode = tm;
    if (cockpit->ScriptTrafego && tm) cockpit->ScriptTrafego->SetCamera(tm->gameObject());
  }
  // The freight controller and the skin saver take the vehicle here once they exist.
  // Freight is for trucks and vans; the boards are set up for this vehicle's kind at once, so an
  // offline drive that no network session wakes still gets working boards (a later Iniciar
  // from the session re-binds rather than binding twice).
  if (!Onibus) {
    if (EntregasFretes* fretes = e.FindObjectOfType<EntregasFretes>(true)) {
      fretes->truckmanagerCode = tm;
      fretes->Iniciar();
    }
  }
  if (GPS* gps = e.FindObjectOfType<GPS>(true)) {
    gps->truckmanagerCode = tm;
    if (tm) SetGpsPlayer(*gps, tm->transform());
  }
  for (ExemploGPS* req : e.FindObjectsOfType<ExemploGPS>(true)) req->truckmanagerCode = tm;
}

void offlineRuning::Update() {
  // Every frame, whichever of these the scene has drives or shows this vehicle. A missing one
  // is looked for again once a second, not every frame.
  Engine& e = gameObject()->engine();
  double now = e.time().time;
  if (now >= nextLookup_ && (!keys_ || !chase_ || !icons_)) {
    nextLookup_ = now + 1;
    if (!keys_) keys_ = e.FindObjectOfType<KeyboardDriver>();
    if (!chase_) chase_ = e.FindObjectOfType<ChaseCamera>();
    if (!icons_) icons_ = e.FindObjectOfType<BillBoardIcones>();
  }
  if (keys_) keys_->target = rcc_CarController;
  if (chase_) chase_->target = rcc_CarController;
  if (icons_) icons_->truckmanagerCode = truck_Manager;
}

}  // namespace estrada
