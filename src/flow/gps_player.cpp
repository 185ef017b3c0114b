/*
 * Points the GPS at a vehicle's transform, outright or only when it has none, and wraps the
 * outright form in a callable.
 */
#include "flow/gps_player.h"

#include "navigation/gps.h"

namespace estrada {

void SetGpsPlayer(GPS& gps, Transform& veiculo) {
  gps.playerReal = &veiculo;
}

void SetGpsPlayerIfUnset(GPS& gps, Transform& veiculo) {
  if (!gps.playerReal) SetGpsPlayer(gps, veiculo);
}

std::function<void(Transform&)> GpsFollower(GPS* gps) {
  // A null GPS gives an empty function, so a caller must test it before calling.
  if (!gps) return {};
  return [ref = Ref<GPS>(gps)](Transform& veiculo) {
    if (ref) SetGpsPlayer(*ref, veiculo);
  };
}

}  // namespace estrada
