#pragma once
// A person on foot: W/S or the up/down arrows walk forward and back, A/D or left/right turn,
// Shift runs. Rays keep the feet on whatever solid surface is below (roads, terrain, a
// loading ramp) and stop the step before a wall; off an edge he falls to the surface below,
// and with no surface below at all he stays put rather than fall forever. It moves its object's transform directly:
// a person is not a physics body and pushes nothing.
//
// `forwardInput` and `turnInput` (-1..1) can be set by on-screen controls or the console; the
// keys, while held, take over.
#include "platform/engine/object.h"

namespace estrada {

class CharacterWalker : public Component {
 public:
  float walkSpeed = 1.6f;   // m/s
  float runSpeed = 4.5f;    // m/s
  float turnSpeed = 150;    // degrees/s
  float stepHeight = 0.5f;  // metres a step may climb (kerbs, ramps)
  float radius = 0.3f;      // metres kept from walls
  bool useKeyboard = true;

  float forwardInput = 0;  // -1 back .. 1 forward
  float turnInput = 0;     // -1 left .. 1 right
  bool run = false;

  // Metres per second the object moved in the last frame (what an animator follows).
  float speed() const { return speed_; }
  bool grounded() const { return grounded_; }

  void Update() override;

 private:
  float speed_ = 0;
  float fallSpeed_ = 0;  // m/s, while nothing is underfoot
  bool grounded_ = false;
};

}  // namespace estrada
