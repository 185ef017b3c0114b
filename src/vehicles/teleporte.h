#pragma once
// Teleport-and-freeze: whenever the game moves the player's vehicle (towing, the hospital, a
// rest stop) it makes the vehicle's and the trailers' bodies kinematic, puts the trailers
// upright behind the tractor, stops the engine, and lets the bodies go again 1.5 s later, so
// that a vehicle dropped on the ground neither bounces nor keeps its old tumble.
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "vehicles/truck_manager.h"

namespace estrada {

// Which trailer bodies a move touches. Towing takes all nine; the hospital and the rest stops
// take the first six (container, car carrier, tanker, silo, both tipper bodies) when they freeze
// and the first five when they set them upright; the release always takes all nine.
enum class Carretas { Todas, Seis, Cinco };

// The trailer objects of `tm` in the registry's order, as many as `which` names.
std::vector<GameObject*> CarretasDe(const Truck_Manager& tm, Carretas which);
// Their rigid bodies, with the vehicle's own first.
std::vector<Rigidbody*> CorposDe(const Truck_Manager& tm, Carretas which);

// Gives the trailers the registry's upright local rotation `RotRestauraCarreta`.
void EndireitaCarretas(Truck_Manager& tm, Carretas which);
// Makes the vehicle's and the trailers' bodies kinematic (or dynamic again).
void CongelaCorpos(Truck_Manager& tm, Carretas which, bool kinematic);

// Seconds between the teleport and the release of the bodies.
constexpr float kSoltaCorpos = 1.5f;

// The release sequence: `Empty` on, wait 1.5 s of game time, then the vehicle's and all nine
// trailer bodies dynamic again. Started by name ("ResetaKinematic") on the component that moved
// the vehicle; a vehicle destroyed meanwhile is skipped.
Sequence ResetaKinematic(Ref<Truck_Manager> tm, Ref<GameObject> empty);

}  // namespace estrada
