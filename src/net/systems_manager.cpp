/*
 * Start rebuilds the vehicle list from a scan of active objects and shows its size as the player
 * count; ItsOnibus swaps the mission objects.
 */
#include "net/systems_manager.h"

#include "platform/engine/engine.h"

namespace estrada {

void SystemsManager::Start() {
  allcars.clear();
  for (ActivateCar* c : gameObject()->engine().FindObjectsOfType<ActivateCar>())
    allcars.emplace_back(c);
  if (PlayersInRoom) PlayersInRoom->text = std::to_string(allcars.size()) + "/150 Players";
}

void SystemsManager::ItsOnibus() {
  if (carretaMissions) carretaMissions->SetActive(false);
  if (onibusMissions) onibusMissions->SetActive(true);
}

}  // namespace estrada
