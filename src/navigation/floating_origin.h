#pragma once
// Keeps the world near the origin, where 32-bit positions are precise: once this object is
// farther than `threshold` from the origin horizontally, every listed object moves back by its
// horizontal offset. Height is never shifted.
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class FloatingOrigin : public Component {
 public:
  std::vector<Ref<Transform>> objects;
  float threshold = 5;  // metres

  void FixedUpdate() override;
};

}  // namespace estrada
