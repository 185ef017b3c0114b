#pragma once
// A destination requester: one per job target (a depot's or a city's arrival point). While it is
// enabled it asks the GPS for a route from the player's vehicle to its target once a second, so
// the route follows a vehicle that leaves it; switching it off hides the route lines.
#include "platform/engine/object.h"

namespace estrada {

class GPS;
class Truck_Manager;

class ExemploGPS : public Component {
 public:
  Ref<GameObject> destino;              // the target of this requester
  Ref<Truck_Manager> truckmanagerCode;  // the player's vehicle; written by vehicle start-up

  void OnEnable() override;
  void OnDisable() override;

  // A route from the player's vehicle to `destino`, now. Callers that need the route at once
  // call it right after enabling the requester.
  void LoadGPS();
};

// The scene's GPS: the cockpit's GerenciaGPS, or, in a scene without a cockpit, the one GPS
// component of the scene. Null when there is none.
GPS* GerenciaGPSDaCena();

}  // namespace estrada
