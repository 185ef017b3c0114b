#pragma once
// The workshop and the paint shop in the driving scene: their volumes on the map offer the
// cockpit's prompts while the player's vehicle stands inside, and the vehicle's pose in each.
#include "platform/engine/engine.h"
#include "scenes/region_map.h"
#include "vehicles/manager_truck.h"

namespace estrada {

void BuildShops(Engine& e, const RegionMap& map, Manager_Truck* cockpit);

}  // namespace estrada
