#pragma once
// Swings a figure's limbs as it walks: named pivot objects below this one (shoulders, hips)
// turn about their own x axis by an angle that follows the distance the object has moved, so
// the steps match the ground covered at any speed. Standing still, the limbs ease back to the
// pose they had when the animator started.
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class WalkAnimator : public Component {
 public:
  struct Limb {
    std::string path;  // child name or "A/B" path below this object
    float phase = 1;   // +1 or -1: limbs of opposite sign swing against each other
  };
  std::vector<Limb> limbs;
  float strideLength = 1.4f;  // metres covered in one full swing cycle (two steps)
  float amplitude = 30;       // degrees, the largest swing either side of the rest pose
  float settleTime = 0.15f;   // seconds: how quickly the swing grows or fades (time constant)
  float minSpeed = 0.2f;      // m/s: slower than this counts as standing

  // The current swing of a limb with phase +1, degrees.
  float swing() const { return swing_; }

  void Start() override;
  void Update() override;

 private:
  struct Bound {
    Ref<GameObject> object;
    Quat rest;
    float phase;
  };
  void Bind();

  std::vector<Bound> bound_;
  Vec3 last_{};
  bool bound_once_ = false;
  float cycle_ = 0;   // radians along the stride
  float weight_ = 0;  // 0 standing .. 1 walking
  float swing_ = 0;
};

}  // namespace estrada
