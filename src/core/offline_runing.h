#pragma once
// Hooks the local player's vehicle up to the driving scene's systems once it is placed.
#include "net/systems_manager.h"
#include "platform/engine/object.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class offlineRuning : public Component {
 public:
  Ref<Truck_Manager> truck_Manager;
  Ref<GameObject> allSystems;
  bool Onibus = false;
  Ref<SystemsManager> gerenteDeSistemas;
  // False on another player's copy: its rain panes are dropped, they are only seen from inside.
  bool ownedLocally = true;

  void Awake() override;
  void Start() override;
};

}  // namespace estrada
