/*
 * Finds the scene's systems manager when the vehicle starts, switches its systems on and, for a
 * bus, tells the manager so.
 */
#include "core/offline_runing.h"

#include "platform/engine/engine.h"

namespace estrada {

void offlineRuning::Awake() { truck_Manager = GetComponent<Truck_Manager>(); }

void offlineRuning::Start() {
  Engine& e = gameObject()->engine();
  if (!ownedLocally && truck_Manager) {
    for (auto* list : {&truck_Manager->VidrosChuvaLE, &truck_Manager->VidrosChuvaLD})
      for (auto& pane : *list)
        if (pane) pane->SetActive(false);  // no mesh of its own to drop yet: hide it
  }
  gerenteDeSistemas = e.FindObjectOfType<SystemsManager>(true);
  // The panes are handled above this return, so they are hidden even in a scene without a manager.
  if (!gerenteDeSistemas) return;
  if (GameObject* all = gerenteDeSistemas->pushAllSistemas()) {
    all->SetActive(true);
    allSystems = all;
  }
  // Runs even when pushAllSistemas returned null.
  if (Onibus) gerenteDeSistemas->ItsOnibus();
}

}  // namespace estrada
