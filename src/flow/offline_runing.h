#pragma once
#include <vector>
// Hooks the local player's vehicle up to the driving scene's systems once it is placed, and
// keeps pointing the per-frame users (dashboard, keyboard, chase camera, map icons) at it.
#include "flow/systems_manager.h"
#include "platform/engine/object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class offlineRuning : public Component {
 public:
  Ref<Truck_Manager> truck_Manager;
  Ref<VehicleController> rcc_CarController;
  Ref<GameObject> allSystems;
  bool Onibus = false;
  Ref<SystemsManager> gerenteDeSistemas;
  // False on another player's copy: its rain panes are dropped, they are only seen from inside.
  bool ownedLocally = true;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Hands the bus to the bus lines.
  void EntregaOnibus();
  Ref<class EntregasPassageiros> linhas_;
  std::vector<Ref<class EnterRodoviaria>> estacoes_;
  std::vector<Ref<class TerminaRodoviaria>> chegadas_;
  Ref<class KeyboardDriver> keys_;
  Ref<class ChaseCamera> chase_;
  Ref<class BillBoardIcones> icons_;
  double nextLookup_ = 0;
};

}  // namespace estrada
