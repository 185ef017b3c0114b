#pragma once
// Switches on a set of local objects on request (the passenger figures a bus line shows).
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class activateLocalObj : public Component {
 public:
  std::vector<Ref<GameObject>> actives;

  void activarAllObjs();
};

}  // namespace estrada
