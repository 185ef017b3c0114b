#include "flow/activate_car.h"

#include "flow/gps_player.h"
#include "flow/offline_runing.h"
#include "flow/systems_manager.h"
#include "navigation/exemplo_gps.h"
#include "navigation/gps.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/web/web.h"
#include "vehicles/spawn_vehicle.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

// Switches off every component of type T under the vehicle, hidden parts included. A component
// switched off stays off when its object is shown again (a trailer the appearance pass shows).
template <typename T>
void SwitchOffAll(GameObject* vehicle) {
  std::vector<T*> found;
  vehicle->GetComponentsInChildren(found, true);
  for (T* c : found) c->SetEnabled(false);
}

}  // namespace

void ActivateCar::Start() {
  if (!isOwned()) {
    // Only the network moves another player's vehicle: its body must not fall or drive itself.
    if (auto* body = GetComponent<Rigidbody>()) body->SetKinematic(true);
    // A peer that runs no client (the dedicated server) only relays the vehicle: nothing there
    // drives into it, stands on it or enters it. Its physics leaves the world for good, so its
    // colliders, triggers and trailers cost the server neither contact pairs nor bounds updates.
    if (!isClient()) {
      SwitchOffAll<Joint>(gameObject());
      SwitchOffAll<Collider>(gameObject());
      SwitchOffAll<WheelCollider>(gameObject());
      SwitchOffAll<Rigidbody>(gameObject());
    }
    return;
  }
  Engine& e = gameObject()->engine();
  if (auto* spawn = e.FindObjectOfType<SetSpawn>(true)) {
    transform().SetPosition(spawn->position);
    transform().SetRotation(spawn->rotation);
  }
  if (auto* hookUp = GetComponent<offlineRuning>()) hookUp->SetEnabled(true);
  if (rcc_CarController) rcc_CarController->SetEnabled(true);
  for (auto& go : rcc_Dashboard)
    if (go) go->SetActive(true);
  if (truck_Manager) truck_Manager->SetEnabled(true);
  for (auto& go : allObjs)
    if (go) go->SetActive(true);
  // Offline play is a host that admits nobody else: there is no server list entry to update.
  NetworkManager* nm = netIdentity()->manager();
  if (nm && nm->maxConnections > 1) {
    int port = nm->networkTransport ? nm->networkTransport->port : 0;
    StartCoroutine("EnviarPresenca", EnviarPresenca(port));
  }
  Invoke(
      "SyncGPS", [this] { SyncGPS(); }, 1.0f);
}

Sequence ActivateCar::EnviarPresenca(int port) {
  PlayersData.Players =
      static_cast<int>(gameObject()->engine().FindObjectsOfType<ActivateCar>().size());
  auto request = Web::Instance().Put(PresenceAddress(port), PlayersData.ToJson());
  co_await WaitDone(request);
  if (request->succeeded()) {
    Log::Info("Sucesso");
  } else {
    Log::Info("Falha: " + request->error());
  }
}

void ActivateCar::SyncGPS() {
  Engine& e = gameObject()->engine();
  if (auto* systems = e.FindObjectOfType<SystemsManager>(true)) {
    systems->AtiveTruck();
    systems->player = &transform();
  }
  for (ExemploGPS* requester : e.FindObjectsOfType<ExemploGPS>(true))
    requester->truckmanagerCode = truck_Manager;
  if (auto* gps = e.FindObjectOfType<GPS>(true)) {
    SetGpsPlayer(*gps, transform());
    gps->truckmanagerCode = truck_Manager;
  }
}

}  // namespace estrada
