/*
 * Connects a depot's trigger to its cockpit button and its job board. Start binds the button to
 * AceitouMostrarFretes, which fetches the board from the current freight controller and passes it
 * to AbrirQuadro with the input object and the depot's icon. The depot differs only by origem_,
 * which selects the entry in each per-depot array.
 */
#include "jobs/freight/enter_deposito.h"

#include "jobs/freight/entregas_fretes.h"
#include "vehicles/manager_truck.h"

namespace estrada {

// A value outside the enum matches no case and gives nullptr, so nothing is added to the object.
EnterDeposito* AddEnterDeposito(GameObject* go, Origem origem) {
  switch (origem) {
    case Origem::Concessionaria:
      return go->AddComponent<EnterConcessionaria>();
    case Origem::Empresa1:
      return go->AddComponent<EnterEmpresa1>();
    case Origem::Empresa2:
      return go->AddComponent<EnterEmpresa2>();
    case Origem::Empresa3:
      return go->AddComponent<EnterEmpresa3>();
    case Origem::Porto:
      return go->AddComponent<EnterPorto>();
    case Origem::Patio:
      return go->AddComponent<EnterPatio>();
    case Origem::Refinaria:
      return go->AddComponent<EnterRefinaria>();
    case Origem::Ceasa:
      return go->AddComponent<EnterCeasa>();
    case Origem::Fazenda:
      return go->AddComponent<EnterFazenda>();
  }
  return nullptr;
}

// Returned by reference, so a caller can assign the cockpit's handle as well as read it.
Ref<Button>& VerFretesDe(Manager_Truck& cockpit, Origem origem) {
  return cockpit.VerFretes[origem];
}
Ref<GameObject>& AvisoDe(Manager_Truck& cockpit, Origem origem) {
  return cockpit.FretesDisponiveis[origem];
}

// The player's vehicle, and at the produce market any body that carries the invisibility;
// leaving clears the marking.
EnterDeposito::EnterDeposito(Origem origem)
    : CockpitTrigger(
          {.qualquerCorpo = Info(origem).invisibilidadeParaTodos, .renovaAoSair = false}),
      origem_(origem) {}

Button* EnterDeposito::BotaoCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? VerFretesDe(*m, origem_).get() : nullptr;
}

GameObject* EnterDeposito::PainelCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? AvisoDe(*m, origem_).get() : nullptr;
}

void EnterDeposito::Start() {
  // Ligar ignores a null button, so without a cockpit at this moment nothing is bound.
  ligacoes_.Ligar(BotaoCockpit(), [this] { AceitouMostrarFretes(); });
}

// The controller is looked up at the press, not at Start, so the board comes from whichever one is
// current then.
void EnterDeposito::AceitouMostrarFretes() {
  EntregasFretes* fretes = EntregasFretes::instanciafretes.get();
  AbrirQuadro(fretes ? fretes->Fretes(origem_).get() : nullptr,
              fretes ? fretes->EventSystem.get() : nullptr, IconeDeposito.get());
}

}  // namespace estrada
