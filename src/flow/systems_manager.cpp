/*
 * Switches on the driving systems and attaches them to the local player's vehicle. AtiveTruck
 * enables the components at once and schedules ApplyAll, which needs `player` to be set by then
 * and gives the GPS, camera and keyboard driver their target.
 */
#include "flow/systems_manager.h"

#include "flow/activate_car.h"
#include "flow/gps_player.h"
#include "navigation/gps.h"
#include "navigation/route_drawer.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/keyboard_driver.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/mesh_batcher.h"
#include "vehicles/manager_truck.h"

namespace estrada {

void SystemsManager::Start() {
  // Emptied first so that a second run does not list vehicles twice; 4 found reads "4/150
  // Players".
  allcars.clear();
  for (ActivateCar* c : gameObject()->engine().FindObjectsOfType<ActivateCar>())
    allcars.emplace_back(c);
  if (PlayersInRoom) PlayersInRoom->text = std::to_string(allcars.size()) + "/150 Players";
}

void SystemsManager::AtiveTruck() {
  Component* systems[] = {truckSystem.get(), meshBatcher.get(),  vidrosSystem.get(),
                          skinSystem.get(),  gps.get(),          router.get(),
                          rcc_Inputs.get(),  rcc_Displayer.get()};
  for (Component* c : systems)
    if (c) c->SetEnabled(true);
  Invoke(
      "ApplyAll", [this] { ApplyAll(); }, 0.5f);
}

void SystemsManager::ApplyAll() {
  if (!player) return;
  // Keeps a vehicle the GPS was already given by another hook-up.
  if (gps) SetGpsPlayerIfUnset(*gps, *player);
  auto* controller = player->gameObject()->GetComponent<VehicleController>();
  if (rccCamera) {
    rccCamera->SetEnabled(true);
    rccCamera->target = controller;
    // Snaps only with a controller; without one the target is set to null.
    if (controller) rccCamera->Snap();
  }
  if (rccsceneManager) {
    rccsceneManager->SetEnabled(true);
    rccsceneManager->target = controller;
  }
}

void SystemsManager::ItsOnibus() {
  if (carretaMissions) carretaMissions->SetActive(false);
  if (onibusMissions) onibusMissions->SetActive(true);
}

}  // namespace estrada
