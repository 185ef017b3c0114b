#pragma once
// The network session of a driving scene. Offline and online vehicles come into being the same
// way: the scene holds a network manager with a player template (InstantiateAtNetwork) and the
// vehicle templates in the order of the vehicle numbers; picking a start point starts the
// session (offline "Cena1": a host admitting only its own client, no UDP port; online "Cena2": a
// client of the chosen server, or a host when SetSpawn::Local is set), the player object asks
// for the chosen vehicle, and ActivateCar wakes the copy this device owns.
//
// Call at the end of BuildDrivingScene, once the start-point chooser (SpawnVehicle, and SetSpawn
// if the scene has its own) and the SystemsManager exist:
//   AddNetworkSession(e, online);
#include <functional>

#include "platform/engine/engine.h"

namespace estrada {

class ChamaCena;
class ConnectAndPlay;
class NetworkManager;
class NetworkTransport;
class SetSpawn;
class SpawnVehicle;
class pushInfoDatabase;
class skinSave;

inline constexpr int kPlayerTemplateId = 0;
// Vehicle number n travels on the network as template kVehicleTemplateBase + n.
inline constexpr int kVehicleTemplateBase = 1;
inline constexpr int kOnlineConnectionLimit = 150;

// Builds the body of vehicle number n: registry, controller, renderers. Null past the list.
using VehicleBodyBuilder = std::function<GameObject*(Engine&, int number)>;

// The catalogue's vehicles (data/vehicles/catalogue.json).
GameObject* CatalogueVehicleBody(Engine& e, int number);
int CatalogueVehicleCount();

// A plain stand-in of vehicle number n with the catalogue's kind order (0-8 trucks, 9-13 buses,
// 14-15 vans): registry, a controller without wheels, a body and cab to draw, the player's map
// icon and a passenger group for buses. Null outside 0-15.
GameObject* StandInVehicleBody(Engine& e, int number);
inline constexpr int kStandInVehicleCount = 16;

// Makes a vehicle body a network vehicle: identity, movement sync, ActivateCar, the ghost state
// (DisableAllColliders, DisableColliderAndTag on its collider objects), the bus passengers, and
// the scene hook-up offlineRuning; what only the owner wakes (controller, registry, hook-up, map
// icon) is switched off.
void MakeNetworkVehicle(GameObject* vehicle);

struct NetworkSession {
  NetworkManager* manager = nullptr;
  NetworkTransport* transport = nullptr;
  pushInfoDatabase* portChoice = nullptr;
  ConnectAndPlay* connect = nullptr;
  SetSpawn* setSpawn = nullptr;
};

// Adds the session objects to the scene being built: "NetworkManager" (transport, manager,
// port choice, ConnectAndPlay) with the player template and `count` vehicle templates from
// `bodies`; SetSpawn (the scene's, or a new "SetSpawn") wired to start the session, reusing the
// SpawnVehicle's positions, canvases and buttons when the scene has one; and the scene's
// SystemsManager references left unset, from the scene's cockpit, batcher, GPS, route drawer,
// chase camera and keyboard driver.
NetworkSession AddNetworkSession(Engine& e, bool online,
                                 VehicleBodyBuilder bodies = CatalogueVehicleBody, int count = -1);

// Hands the skin-by-address screen the networked appearance: after an address is saved, the
// appearance of the vehicle it dresses sends the stored addresses to the server (looked up at
// the save, since the vehicle is made after the screen).
void ShareSkinAddresses(skinSave& screen);

// Makes the object this menu start carries into the driving scene say which vehicle was chosen.
void CarryVehicleNumber(ChamaCena& start, int number);

}  // namespace estrada
