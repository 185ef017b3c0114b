#pragma once
// The driving scene's bus lines: the line controller, the four stations with their platforms,
// waiting passengers, prompts and destination panels, the four arrival points with their route
// requesters, at the map's bus stations; and a bus's own passengers (the walkers who board and
// get off, the seated figures, the end-of-line trigger).
#include "platform/engine/engine.h"
#include "scenes/region_map.h"

namespace estrada {

class EntregasPassageiros;
class Manager_Truck;
class Truck_Manager;

// Builds the bus lines under `sistemaPassageiros` (the scene's passenger group, switched on only
// for a bus). The stations and arrival points take the world's trigger objects of their names
// (Mundo/Instalacoes/InicioSantaClara ...), moved under the group. The destination panels go on
// the cockpit's canvas; the cockpit's station prompts get their "see passengers" button inside
// them. Returns the controller, or null without a cockpit.
EntregasPassageiros* BuildPassengerSystem(Engine& e, Transform* sistemaPassageiros,
                                          const RegionMap& map, Manager_Truck* cockpit);

// A bus's passengers, below its registry's passenger groups: the boarding walkers, made afresh
// for each line in the copy "PassageirosEntrando(Clone)" (which the arrival removes), who walk
// from the kerb on the door side to the door and on to their seats, where their seated figures
// appear; the end-of-line trigger (SireneFinal) that, at an arrival's bay, rings the bell and
// stands the seated passengers up; alighting walkers who leave through the door to the kerb,
// tagged "Personagem1" ... for the arrival platform that keeps them standing there. Figures are
// the driver's, dressed in other colours. Returns the seated figures (what the other players
// are shown).
std::vector<Ref<GameObject>> AddBusPassengers(Engine& e, Truck_Manager& tm);

}  // namespace estrada
