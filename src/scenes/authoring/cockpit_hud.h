#pragma once
// The driving scene's cockpit: the HUD canvas objects of the cockpit controller, each named after
// the controller's field, the sky object, and the road traffic fed from the region map.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/world/traffic.h"
#include "scenes/region_map.h"
#include "vehicles/manager_truck.h"

namespace estrada {

// Builds every panel, button, text, slider and image the controller holds under `canvas`
// (1280x720), plus its world objects (sky, driver on foot, cameras), and wires the fields. A
// traffic system already in the scene is taken as `ScriptTrafego`; build it first.
Manager_Truck* BuildCockpitHud(Engine& e, Transform* canvas);

// The drivable roads of the map as traffic lanes' centre lines (ferries left out).
std::vector<TrafficRoad> TrafficRoadsFrom(const RegionMap& map);

// A traffic system on a new object "ScriptTrafego" under `parent`, whose cars are kinematic
// bodies with a box collider.
TrafficSystem* BuildTraffic(Engine& e, Transform* parent, const std::vector<TrafficRoad>& roads);

}  // namespace estrada
