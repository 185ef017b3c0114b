#pragma once
// The chase camera: follows the player's vehicle from behind at the controller's distance and
// height, widening its field of view with speed; or sits in the cab, above, or by the wheel.
#include "platform/engine/object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class ChaseCamera : public Component {
 public:
  // Behind the vehicle; from the driver's seat; from above; low by the front wheel (offered
  // when the vehicle's camera settings say so).
  enum class View { Chase, Cab, Top, Wheel };

  Ref<VehicleController> target;
  float smoothing = 6;  // 1/s: how fast the camera catches up; 0 snaps
  View view = View::Chase;

  // The next view in turn (the HUD's camera button, the V key).
  void NextView();

  void Update() override;
  void LateUpdate() override;
  // Puts the camera at its resting place behind the target at once (after a teleport).
  void Snap();

 private:
  Vec3 Desired(const VehicleController& v) const;
  // Leaves the vehicle's cab-hidden layers out of the camera while the cab view is on.
  void MaskCab(bool cab, const VehicleController& v);
  bool placed_ = false;
  bool masked_ = false;
  uint32_t unmasked_ = 0;  // the camera's own mask, given back when the cab view ends
};

}  // namespace estrada
