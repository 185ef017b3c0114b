#pragma once
// A route button's target on the map: each button is bound to LigarGPS with its destination.
#include "platform/engine/object.h"

namespace estrada {

class GPS;

class AtivarGPS : public Component {
 public:
  Ref<GameObject> player;  // the route's origin
  Ref<GPS> gps;

  void LigarGPS(GameObject* destino);
};

}  // namespace estrada
