#pragma once
// Wheels turned by how far their object travels along its own heading, for vehicles that are
// moved by setting their transform (the traffic's cars) and so have no wheel colliders to pose
// their wheels: each axle object turns about its x by the distance over the wheel's radius.
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class RollingWheels : public Component {
 public:
  std::vector<Ref<GameObject>> axles;
  float radius = 0.3f;  // metres

  // Degrees the wheels have turned so far, forwards positive, within one turn.
  float angle() const { return angle_; }

  void LateUpdate() override;

 private:
  bool placed_ = false;
  Vec3 last_;
  float angle_ = 0;
};

}  // namespace estrada
