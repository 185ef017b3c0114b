/*
 * Leaves the scene in a coroutine: sends the remaining player count, waits for that request to
 * end, then stops networking, destroys the spawner and loads the next scene.
 */
#include "flow/menu.h"

#include <algorithm>
#include "core/stored_keys.h"

#include "flow/activate_car.h"
#include "platform/engine/engine.h"
#include "platform/netlayer/network_manager.h"
#include "platform/store/store.h"
#include "platform/web/web.h"
#include "vehicles/spawn_vehicle.h"

namespace estrada {

void Menu::ChangeScene(const std::string& sceneName) {
  StartCoroutine("AjustScene", AjustScene(sceneName));
}

// Takes the name by value because the coroutine is still running after ChangeScene and its
// argument have gone.
Sequence Menu::AjustScene(std::string sceneName) {
  Engine& e = gameObject()->engine();
  // Everyone still here but this player; never below zero when no vehicle came into the world.
  int others = static_cast<int>(e.FindObjectsOfType<ActivateCar>().size()) - 1;
  // With 3 vehicles found, 2 is sent; with none, -1 is raised to 0.
  PlayersData.Players = std::max(0, others);
  int port = static_cast<int>(Read(keys::Port));
  auto request = Web::Instance().Put(PresenceAddress(port), PlayersData.ToJson());
  co_await WaitDone(request);
  if (auto* nm = e.FindObjectOfType<NetworkManager>(true)) {
    nm->StopClient();
    nm->StopServer();
  }
  if (auto* spawner = e.FindObjectOfType<Instanciador>(true)) e.Destroy(spawner);
  e.LoadSceneAsync(sceneName);
}

}  // namespace estrada
