#pragma once
// Map icons that keep facing the map camera.
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class Truck_Manager;

class BillBoardIcones : public Component {
 public:
  std::vector<Ref<Transform>> icones;
  Ref<Truck_Manager> truckmanagerCode;  // its MinimapCam is the camera the icons face

  void Update() override;
};

}  // namespace estrada
