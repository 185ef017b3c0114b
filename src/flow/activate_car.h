#pragma once
// On every networked vehicle. Only the copy owned here wakes up: it moves to the chosen start
// point, switches on its controller, dashboard, registry, owner-only objects and the scene
// hook-up, announces the arrival in the presence record when the session is an online one, and a
// second later hands itself to the scene's driving systems. Every other copy stays asleep as the
// template left it and is only drawn. Carries no synchronised state.
#include <memory>
#include <vector>

#include "net/presence.h"
#include "platform/engine/object.h"
#include "platform/netlayer/network_behaviour.h"

namespace estrada {

class VehicleController;
class Truck_Manager;

class ActivateCar : public NetworkBehaviour {
 public:
  Ref<VehicleController> rcc_CarController;    // disabled in the template
  std::vector<Ref<GameObject>> rcc_Dashboard;  // the controller's dashboard objects, inactive
  Ref<Truck_Manager> truck_Manager;            // disabled in the template
  std::vector<Ref<GameObject>> allObjs;        // owner-only objects, inactive in the template
  jsonzinho PlayersData;

  void Start() override;
  // Hands the vehicle to the scene's systems: cockpit, route service and requesters.
  void SyncGPS();

 private:
  Sequence EnviarPresenca(int port);
};

}  // namespace estrada
