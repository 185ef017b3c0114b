#include "flow/offline_runing.h"

#include "flow/gps_player.h"
#include "jobs/freight/entregas_fretes.h"
#include "jobs/passengers/enter_rodoviaria.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "jobs/passengers/termina_rodoviaria.h"
#include "navigation/bill_board_icones.h"
#include "navigation/exemplo_gps.h"
#include "navigation/gps.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/keyboard_driver.h"
#include "platform/world/traffic.h"
#include "vehicles/horn.h"
#include "vehicles/manager_truck.h"
#include "platform/world/mesh_renderer.h"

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
    if (auto* mini = tm->MinimapCam->GetComponent<Camera>()) {
      mini->SetEnabled(ownedLocally);
      // Its picture fills the HUD's minimap frame, wherever the layout puts it.
      Manager_Truck* cockpit = Manager_Truck::instanciamanager.get();
      if (Image* frame = cockpit ? cockpit->MinimapaIMG.get() : nullptr) {
        RectTransform::Rect r = frame->GetComponent<RectTransform>()->CanvasRect();
        mini->viewInCanvas = true;
        mini->viewX = r.x / kCanvasWidth;
        mini->viewY = r.y / kCanvasHeight;
        mini->viewW = r.width / kCanvasWidth;
        mini->viewH = r.height / kCanvasHeight;
      }
    }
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
    // The HUD's timer is the trip's on a bus, the job's otherwise.
    if (!cockpit->cronometroText.empty() && cockpit->cronometroText[0])
      cockpit->cronometroText[0]->gameObject()->SetActive(!Onibus);
    if (!cockpit->cronometroTextPassageiros.empty() && cockpit->cronometroTextPassageiros[0])
      cockpit->cronometroTextPassageiros[0]->gameObject()->SetActive(Onibus);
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
  // A bus drives the lines: the controller, the stations and the arrival points take it every
  // frame (found once here; they live as long as the scene).
  if (Onibus) {
    linhas_ = e.FindObjectOfType<EntregasPassageiros>(true);
    for (EnterRodoviaria* r : e.FindObjectsOfType<EnterRodoviaria>(true)) estacoes_.emplace_back(r);
    for (TerminaRodoviaria* t : e.FindObjectsOfType<TerminaRodoviaria>(true))
      chegadas_.emplace_back(t);
    EntregaOnibus();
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
  if (Onibus) EntregaOnibus();
}

void offlineRuning::EntregaOnibus() {
  if (linhas_) linhas_->truckmanagerCode = truck_Manager;
  for (auto& r : estacoes_)
    if (r) r->truckmanagerCode = truck_Manager;
  for (auto& t : chegadas_)
    if (t) t->truckmanagerCode = truck_Manager;
}

}  // namespace estrada
