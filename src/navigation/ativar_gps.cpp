/*
 * Passes a button's destination to the GPS with player as the origin; without a gps it does
 * nothing.
 */
#include "navigation/ativar_gps.h"

#include "navigation/gps.h"

namespace estrada {

void AtivarGPS::LigarGPS(GameObject* destino) {
  if (gps) gps->LigarGPS(player.get(), destino);
}

}  // namespace estrada
