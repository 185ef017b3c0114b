/*
 * Switches on every listed object, skipping entries that are empty.
 */
#include "net/activate_local_obj.h"

namespace estrada {

void activateLocalObj::activarAllObjs() {
  for (auto& go : actives)
    if (go) go->SetActive(true);
}

}  // namespace estrada
