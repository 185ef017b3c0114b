/*
 * Copies the driven vehicle's state to the HUD once a frame: Update asks the cockpit for its
 * vehicle, leaves the widgets as they were if there is none, and skips any widget that is not set.
 */
#include "vehicles/painel_instrumentos.h"

#include <cmath>
#include <string>

#include "vehicles/manager_truck.h"

namespace estrada {

std::string GearLetter(const VehicleController& v) {
  // The first match wins, so a stopped engine shows '-' even in reverse. '\0' means no letter
  // applies, and the zero-based gear is printed plus one: gear 0 shows "1".
  char letra = !v.engineRunning()                      ? '-'
               : v.gearDirection() < 0                 ? 'R'
               : v.speed() < 1 && v.throttleInput <= 0 ? 'N'
                                                        : '\0';
  return letra ? std::string(1, letra) : std::to_string(v.currentGear() + 1);
}

void PainelInstrumentos::Update() {
  VehicleController* v = cockpit ? cockpit->Veiculo() : nullptr;
  if (!v) return;
  if (Velocidade) Velocidade->text = std::to_string(static_cast<int>(std::lround(v->speed())));
  if (Marcha) Marcha->text = GearLetter(*v);
  if (Direcao) Direcao->text = v->gearDirection() < 0 ? "R" : "D";
  if (Combustivel) {
    float share = v->fuelTankCapacity > 0 ? v->fuelTank / v->fuelTankCapacity : 0;
    // A NaN or infinite share becomes 0 before it reaches the fill and the colour test.
    if (!std::isfinite(share)) share = 0;
    Combustivel->SetFillAmount(share);
    Combustivel->color = share < kReserva ? Color{0.9f, 0.2f, 0.15f, 1} : Color{0.95f, 0.7f, 0.15f, 1};
  }
  if (Motor)
    Motor->color = v->engineRunning() ? Color{0.3f, 0.9f, 0.3f, 1} : Color{0.6f, 0.1f, 0.1f, 1};
  if (Rotacao) {
    float share = v->maxEngineRpm > 0 ? v->engineRPM() / v->maxEngineRpm : 0;
    Rotacao->SetFillAmount(std::isfinite(share) ? share : 0);
  }
}

}  // namespace estrada
