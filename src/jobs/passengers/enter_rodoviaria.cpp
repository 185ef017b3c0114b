#include "jobs/passengers/enter_rodoviaria.h"

#include "jobs/passengers/entregas_passageiros.h"
#include "vehicles/manager_truck.h"

namespace estrada {

Ref<Button>& VerPassageirosDe(Manager_Truck& cockpit, Cidade c) {
  return cockpit.VerPassageiros[c];
}
Ref<GameObject>& PassageirosDisponiveisDe(Manager_Truck& cockpit, Cidade c) {
  return cockpit.PassageirosDisponiveis[c];
}
Ref<GameObject>& TerminaPassageirosDe(Manager_Truck& cockpit, Cidade c) {
  return cockpit.TerminaPassageiros[c];
}
Ref<Button>& BTNTerminaPassageirosDe(Manager_Truck& cockpit, Cidade c) {
  return cockpit.BTNTerminaPassageiros[c];
}
Ref<Button>& BTNADSTerminaPassageirosDe(Manager_Truck& cockpit, Cidade c) {
  return cockpit.BTNADSTerminaPassageiros[c];
}

EnterRodoviaria* AddEnterRodoviaria(GameObject* go, Cidade cidade) {
  switch (cidade) {
    case Cidade::SaoCristovao:
      return go->AddComponent<EnterSaoCristovao>();
    case Cidade::SantaClara:
      return go->AddComponent<EnterSantaClara>();
    case Cidade::SerraDourada:
      return go->AddComponent<EnterSerraDourada>();
    case Cidade::ValeDasAguas:
      return go->AddComponent<EnterValeDasAguas>();
  }
  return nullptr;
}

// Entering and leaving alike renew the ghost marking, for every networked vehicle: a bus that
// pulls out of a station is seen again only once it is clear of it.
EnterRodoviaria::EnterRodoviaria(Cidade cidade)
    : CockpitTrigger({.qualquerCorpo = true, .renovaAoSair = true}), cidade_(cidade) {}

Button* EnterRodoviaria::BotaoCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? VerPassageirosDe(*m, cidade_).get() : nullptr;
}

GameObject* EnterRodoviaria::PainelCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? PassageirosDisponiveisDe(*m, cidade_).get() : nullptr;
}

void EnterRodoviaria::Start() {
  ligacoes_.Ligar(BotaoCockpit(), [this] { AceitouMostrarFretes(); });
}

void EnterRodoviaria::OnEnable() {
  Mostra(PassageirosRodoviaria, true);
}

void EnterRodoviaria::AceitouMostrarFretes() {
  Mostra(PassageirosRodoviaria, false);
  // Counts as outside until the next entry: the offer closes though the bus has not moved.
  EntregasPassageiros* linhas = EntregasPassageiros::instanciapassageiros.get();
  AbrirQuadro(linhas ? linhas->Passageiros(cidade_).get() : nullptr,
              linhas ? linhas->EventSystem.get() : nullptr, IconeCidade.get());
}

}  // namespace estrada
