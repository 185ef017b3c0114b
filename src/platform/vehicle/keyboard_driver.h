#pragma once
// Drives a vehicle from the keyboard: W/S or the arrows for throttle and brake, A/D or the
// arrows to steer, Space for the handbrake, K to stop or start the engine, L for the
// headlights, Z / C for the left / right indicator and X for the hazard lights (E and T are the
// wallet keys). In the tilt control mode the steering keys lean the phone instead.
// It only writes the inputs while one of its keys is held or has just been let go, so the
// on-screen pedals and the console can drive the same vehicle.
#include "platform/engine/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace estrada {

class KeyboardDriver : public Component {
 public:
  Ref<VehicleController> target;
  void Update() override;

 private:
  bool wasDriving_ = false;
};

}  // namespace estrada
