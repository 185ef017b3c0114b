#pragma once
// Turns this object, smoothly, to the heading of another about the vertical axis only (a map
// that turns with the vehicle, an icon that points where it drives).
#include "platform/engine/object.h"

namespace estrada {

class SeguirRotacao : public Component {
 public:
  Ref<Transform> objetoParaSeguir;
  float velocidadeDeSeguimento = 5;  // interpolation factor per second

  void Update() override;
};

}  // namespace estrada
