#pragma once
// The road facilities of the driving scene, at the map's places: the toll plazas (lanes,
// barrier arms, pay panels, fines), the speed cameras (displays, limit signs, fine notice),
// the ferry in both directions (boats with their decks and barriers, the links from the banks,
// the pay points, the crossing and the turning round, the controllers and timers), the map
// lights and the randomised roadside decorations. Their panels go on the HUD canvas.
#include "platform/engine/engine.h"
#include "scenes/region_map.h"

namespace estrada {

class Manager_Truck;
class ActivateCar;

struct FerryModels {
  GameObject* ida = nullptr;    // "BalsaIda3D": waiting at the first bank
  GameObject* volta = nullptr;  // "BalsaVolta3D": waiting at the far bank
};

// Builds everything under a root "Estrada". The places' trigger objects are the world's
// (Mundo/Instalacoes/<name>); the cockpit gives the inner buttons, the brake button and the
// driving controls the ferry hides and brings back. Returns the two ferries for the start-point
// choice, which puts one of them in service; both are built switched on.
FerryModels BuildRoadFacilities(Engine& e, Transform* hudCanvas, const RegionMap& map,
                                Manager_Truck* cockpit);

// The bodies the road facilities look for on the player's vehicle: "Radar" (fined where it
// goes round a toll's barriers) and "LuzMapa" (its lamps, lighting the map lights). Added
// switched off and handed to the vehicle's activation, so that only the copy driven on this
// device carries them; other players' copies never fine or light anything here.
void AddRoadBodies(GameObject* vehicle, ActivateCar* activation);

}  // namespace estrada
