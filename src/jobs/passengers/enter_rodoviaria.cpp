#include "jobs/passengers/enter_rodoviaria.h"

#include "jobs/freight/fretes_tabela.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "platform/physics/collider.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

void Mostra(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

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

Button* EnterRodoviaria::BotaoCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? VerPassageirosDe(*m, cidade_).get() : nullptr;
}

GameObject* EnterRodoviaria::PainelCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? PassageirosDisponiveisDe(*m, cidade_).get() : nullptr;
}

void EnterRodoviaria::Start() {
  if (Button* b = BotaoCockpit()) {
    ligado_ = b;
    ligacao_ = b->onClick.AddListener([this] { AceitouMostrarFretes(); });
  }
}

void EnterRodoviaria::OnEnable() {
  Mostra(PassageirosRodoviaria.get(), true);
}

void EnterRodoviaria::OnDestroy() {
  if (ligado_) ligado_->onClick.RemoveListener(ligacao_);
}

void EnterRodoviaria::Passou(Collider* other, bool entrou) {
  if (other->CompareTag("Player")) ToDentro = entrou;
  // Entering and leaving alike renew the ghost marking, for every networked vehicle: a bus that
  // pulls out of a station is seen again only once it is clear of it.
  Invisibilidade(other, true);
}

void EnterRodoviaria::OnTriggerEnter(Collider* other) {
  Passou(other, true);
}
void EnterRodoviaria::OnTriggerExit(Collider* other) {
  Passou(other, false);
}

void EnterRodoviaria::Update() {
  Mostra(PainelCockpit(), ToDentro);
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void EnterRodoviaria::AceitouMostrarFretes() {
  Mostra(PassageirosRodoviaria.get(), false);
  // Counts as outside until the next entry: the offer closes though the bus has not moved.
  ToDentro = false;
  EntregasPassageiros* linhas = EntregasPassageiros::instanciapassageiros.get();
  if (linhas) {
    Mostra(linhas->Passageiros(cidade_).get(), true);
    Mostra(linhas->EventSystem.get(), true);
  }
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) Mostra(m->RCCCanvas.get(), false);
  Mostra(PainelCockpit(), false);
  Mostra(IconeCidade.get(), false);
}

}  // namespace estrada
