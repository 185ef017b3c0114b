#pragma once
// The driving scene's needs and road services at the map's places: the needs controller with
// its gauges, warnings and the hospital; a pump at every fuel station; the food stalls, the
// barber and the clothing shop with their entrances and panels; the inspection points and the
// rest stops' offers; the towing and rest-stop positions of the cockpit.
#include "platform/engine/engine.h"
#include "scenes/region_map.h"

namespace estrada {

class Manager_Truck;
class SavedFomeCombustivel;

// Builds everything under `group`, the panels on the cockpit's canvas. The places' triggers are
// the world's (Mundo/Instalacoes/Posto1 ...), moved under the group. Returns the needs
// controller, or null without a cockpit.
SavedFomeCombustivel* BuildNeedsSystem(Engine& e, Transform* group, const RegionMap& map,
                                       Manager_Truck* cockpit);

}  // namespace estrada
