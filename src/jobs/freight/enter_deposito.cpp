#include "jobs/freight/enter_deposito.h"

#include "jobs/freight/entregas_fretes.h"
#include "platform/physics/collider.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

void Mostra(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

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

Ref<Button>& VerFretesDe(Manager_Truck& cockpit, Origem origem) {
  return cockpit.VerFretes[origem];
}
Ref<GameObject>& AvisoDe(Manager_Truck& cockpit, Origem origem) {
  return cockpit.FretesDisponiveis[origem];
}

Button* EnterDeposito::BotaoCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? VerFretesDe(*m, origem_).get() : nullptr;
}

GameObject* EnterDeposito::AvisoCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? AvisoDe(*m, origem_).get() : nullptr;
}

void EnterDeposito::Start() {
  if (Button* b = BotaoCockpit()) {
    ligado_ = b;
    ligacao_ = b->onClick.AddListener([this] { AceitouMostrarFretes(); });
  }
}

void EnterDeposito::OnDestroy() {
  if (ligado_) ligado_->onClick.RemoveListener(ligacao_);
}

void EnterDeposito::Passou(Collider* other, bool entrou) {
  bool jogador = other->CompareTag("Player");
  if (jogador) ToDentro = entrou;
  if (TocaInvisibilidade(jogador)) Invisibilidade(other, entrou);
}

void EnterDeposito::OnTriggerEnter(Collider* other) {
  Passou(other, true);
}
void EnterDeposito::OnTriggerExit(Collider* other) {
  Passou(other, false);
}

void EnterDeposito::Update() {
  Mostra(AvisoCockpit(), ToDentro);
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void EnterDeposito::AceitouMostrarFretes() {
  ToDentro = false;
  EntregasFretes* fretes = EntregasFretes::instanciafretes.get();
  if (fretes) {
    Mostra(fretes->Fretes(origem_).get(), true);
    Mostra(fretes->EventSystem.get(), true);
  }
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) Mostra(m->RCCCanvas.get(), false);
  Mostra(AvisoCockpit(), false);
  Mostra(IconeDeposito.get(), false);
}

}  // namespace estrada
