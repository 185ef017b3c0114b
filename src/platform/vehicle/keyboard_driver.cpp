#include "platform/vehicle/keyboard_driver.h"

#include "platform/engine/engine.h"

namespace estrada {

void KeyboardDriver::Update() {
  VehicleController* v = target.get();
  if (!v) return;
  const Input& in = gameObject()->engine().input();
  bool up = in.GetKey("w") || in.GetKey("up");
  bool down = in.GetKey("s") || in.GetKey("down");
  bool left = in.GetKey("a") || in.GetKey("left");
  bool right = in.GetKey("d") || in.GetKey("right");
  bool hand = in.GetKey("space");
  bool driving = up || down || left || right || hand;
  if (in.GetKeyDown("k")) v->KillOrStartEngine();
  if (in.GetKeyDown("l")) v->ToggleHeadlights();
  if (in.GetKeyDown("z")) v->ToggleIndicator(Indicator::Left);
  if (in.GetKeyDown("c")) v->ToggleIndicator(Indicator::Right);
  if (in.GetKeyDown("x")) v->ToggleIndicator(Indicator::Hazard);
  bool tilted = v->tiltInput != 0;
  if (!driving && !wasDriving_ && !tilted) return;
  wasDriving_ = driving;
  v->throttleInput = up ? 1.0f : 0.0f;
  v->brakeInput = down ? 1.0f : 0.0f;
  v->handbrakeInput = hand ? 1.0f : 0.0f;
  float want = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (v->settings && v->settings->mobileController == MobileController::Gyro) {
    // A desktop has no tilt sensor: the steering keys lean the "phone" over a quarter of a
    // second, and it rights itself when they are let go.
    float dt = gameObject()->engine().time().deltaTime;
    float step = 4 * dt;
    float d = want - v->tiltInput;
    v->tiltInput += d > step ? step : (d < -step ? -step : d);
    v->steerInput = 0;
  } else {
    v->steerInput = want;
  }
}

}  // namespace estrada
