#pragma once
// The directory of a driving scene's systems: switches on what the local player's vehicle needs.
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "vehicles/local_player.h"

namespace estrada {

class ActivateCar;
class ChaseCamera;
class GPS;
class KeyboardDriver;
class Manager_Truck;
class MeshBatcher;
class RouteDrawer;

// The local player's vehicle (`player`, set when it wakes) is the base's, so the jobs below can
// ask for it without seeing this directory.
class SystemsManager : public LocalPlayerDirectory {
 public:
  Ref<Manager_Truck> truckSystem;
  Ref<MeshBatcher> meshBatcher;  // the mesh-batching optimiser
  Ref<Component> vidrosSystem, skinSystem;
  Ref<GPS> gps;
  Ref<RouteDrawer> router;
  // The vehicle controller's dashboard input and display.
  Ref<Component> rcc_Inputs, rcc_Displayer;
  Ref<ChaseCamera> rccCamera;
  // What drives the active player vehicle from the keyboard and the console.
  Ref<KeyboardDriver> rccsceneManager;
  Ref<Text> PlayersInRoom;
  std::vector<Ref<ActivateCar>> allcars;
  Ref<GameObject> onibusMissions, carretaMissions;
  Ref<GameObject> AllSistemas;

  void Start() override;
  // Switches the driving systems on, and half a second later points the camera at the player.
  void AtiveTruck();
  void ApplyAll();
  // A bus drive: bus lines on, freight jobs off.
  void ItsOnibus();
  GameObject* pushAllSistemas() const { return AllSistemas.get(); }
};

}  // namespace estrada
