#pragma once
// Rides on the object carried from the menu into a driving scene: which vehicle the player chose,
// by its number in the vehicle catalogue (the order of the network's vehicle templates).
#include "platform/engine/object.h"

namespace estrada {

class VeiculoEscolhido : public Component {
 public:
  int Numero = 0;
};

}  // namespace estrada
