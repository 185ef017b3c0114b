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
  if (!driving && !wasDriving_) return;
  wasDriving_ = driving;
  v->throttleInput = up ? 1.0f : 0.0f;
  v->brakeInput = down ? 1.0f : 0.0f;
  v->steerInput = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  v->handbrakeInput = hand ? 1.0f : 0.0f;
}

}  // namespace estrada
