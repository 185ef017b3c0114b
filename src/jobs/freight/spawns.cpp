/*
 * Puts the player's vehicle at a marker's position, or does nothing if registry, vehicle or marker
 * is missing.
 */
#include "jobs/freight/spawns.h"

#include "vehicles/truck_manager.h"

namespace estrada {

void Spawns::Repos(Marco marco) {
  Truck_Manager* tm = Truck_Manager::instancia.get();
  const Ref<Transform>& marcador = Marcadores[marco];
  if (!tm || !tm->Veiculo || !marcador) return;
  tm->Veiculo->transform().SetPosition(marcador->position());
}

}  // namespace estrada
