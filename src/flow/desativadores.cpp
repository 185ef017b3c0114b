/*
 * Destroys whichever of the four referenced objects are set when called, skipping empty
 * references.
 */
#include "flow/desativadores.h"

#include "platform/engine/engine.h"

namespace estrada {

void Desativadores::Destruidor() {
  Engine& e = gameObject()->engine();
  for (auto* r : {&SistemaTrafego, &SistemaGPS, &SistemaFrete, &SistemaPassageiros})
    if (*r) e.Destroy(r->get());
}

}  // namespace estrada
