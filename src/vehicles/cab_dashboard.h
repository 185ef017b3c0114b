#pragma once
// The cab's own instruments, as the driver sees them from his seat: the steering wheel turning
// with the front wheels, the speedometer, rev counter and fuel needles, the gear and the speed
// on a lit display, and the engine and reserve lamps, read from the vehicle's controller every
// frame. Built into every catalogue vehicle's cab; the HUD's dashboard reads the same values.
#include "platform/engine/object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/text_mesh.h"

namespace estrada {

class CabDashboard : public Component {
 public:
  Ref<VehicleController> vehicle;
  // The steering wheel turns about its own column (its object's z) from its rest rotation.
  Ref<GameObject> steeringWheel;
  Quat wheelRest = Quat::identity();
  float steeringRatio = 16;  // steering-wheel degrees per degree of the front wheels
  // Needles on their dials; each points along its object's y and turns about its z, which
  // faces the driver.
  Ref<GameObject> speedNeedle, revNeedle, fuelNeedle;
  float speedScale = 120;  // km/h at the speedometer's last mark
  Ref<TextMesh> gearDisplay, speedDisplay;
  Ref<MeshRenderer> engineLamp, reserveLamp;

  static constexpr float kSweep = 240;  // degrees from a dial's first mark to its last
  static constexpr Color kLampOff{0.08f, 0.08f, 0.08f, 1};
  static constexpr Color kEngineStopped{0.95f, 0.12f, 0.08f, 1};
  static constexpr Color kReserveLit{1, 0.65f, 0.05f, 1};

  // A needle's turn about its dial's axis for a share 0..1 of the scale: the first mark low on
  // the driver's left, turning clockwise as he sees it to the last, low on his right.
  static Quat NeedleAt(float share);
  // The front wheels' steering angle now, degrees, positive to the right.
  float FrontWheelAngle() const;

  void LateUpdate() override;
  bool presentsOnly() const override { return true; }
};

}  // namespace estrada
