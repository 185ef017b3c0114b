#pragma once
// The registry on every drivable vehicle: what kind of vehicle it is and the parts other
// systems reach through it.
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class Truck_Manager : public Component {
 public:
  // Kind flags.
  bool CaminhaoTruck = false;
  bool CaminhaoCarreta = false;
  bool Van = false;
  bool MicroOnibus = false;
  bool Onibus = false;
  bool OnibusDD = false;

  // Window panes that show rain streaks, left and right.
  std::vector<Ref<GameObject>> VidrosChuvaLE, VidrosChuvaLD;

  // The last registry created.
  static Ref<Truck_Manager> instancia;
  void Awake() override { instancia = this; }
};

}  // namespace estrada
