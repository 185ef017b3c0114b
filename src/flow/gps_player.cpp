#include "flow/gps_player.h"

#include "navigation/gps.h"

namespace estrada {

void InformaPlayerReal(GPS& gps, Transform& veiculo) {
  gps.playerReal = &veiculo;
}

void InformaPlayerRealSeVazio(GPS& gps, Transform& veiculo) {
  if (!gps.playerReal) InformaPlayerReal(gps, veiculo);
}

std::function<void(Transform&)> SeguidorDoGPS(GPS* gps) {
  if (!gps) return {};
  return [ref = Ref<GPS>(gps)](Transform& veiculo) {
    if (ref) InformaPlayerReal(*ref, veiculo);
  };
}

}  // namespace estrada
