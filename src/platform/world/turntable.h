#pragma once
// Turns its object slowly about the vertical axis: a model on show in a showroom.
#include "platform/engine/object.h"

namespace estrada {

class Turntable : public Component {
 public:
  float degreesPerSecond = 12;
  void Update() override;
};

}  // namespace estrada
