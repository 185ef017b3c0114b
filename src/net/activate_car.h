#pragma once
// On every vehicle that came into the world. Counted for the presence records.
#include "platform/engine/object.h"

namespace estrada {

class ActivateCar : public Component {};

}  // namespace estrada
