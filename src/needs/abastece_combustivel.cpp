#include "needs/abastece_combustivel.h"

#include "core/data_game.h"
#include "needs/saved_fome_combustivel.h"
#include "platform/physics/collider.h"
#include "vehicles/truck_manager.h"

namespace estrada {

void AbasteceCombustivel::Abastecer(int value) { Abastecendo = value != 0; }

void AbasteceCombustivel::OnTriggerEnter(Collider* other) {
  if (other->tag() == "Player") ToDentro = true;
}

void AbasteceCombustivel::OnTriggerExit(Collider* other) {
  if (other->tag() != "Player") return;
  ToDentro = false;
  // The pump's hose stays here: a vehicle driven off with the button held takes no more fuel.
  Abastecendo = false;
}

void AbasteceCombustivel::Update() {
  Truck_Manager* tm = Truck_Manager::instancia.get();
  if (!tm) return;
  if (Abastecendo && tm->Veiculo) {
    VehicleController& vc = *tm->Veiculo;
    // Per rendered frame: the pump never takes the tank up to or past its capacity.
    if (vc.fuelTank + kLitrosPorQuadro < vc.fuelTankCapacity) {
      vc.fuelTank += kLitrosPorQuadro;
      DataGame::Result -= kPrecoPorQuadro;
    }
    if (SavedFomeCombustivel* s = SavedFomeCombustivel::SaveCombsFome.get()) s->SaveFuel();
  }
  if (CanvasCombustivel) CanvasCombustivel->SetActive(ToDentro);
}

}  // namespace estrada
