#include "jobs/freight/engata_carreta.h"

#include "jobs/common/jobs_common.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "vehicles/manager_truck.h"

namespace estrada {

EngataCarreta* AddEngataCarreta(GameObject* go, Carreta carreta) {
  switch (carreta) {
    case Carreta::Prancha:
      return go->AddComponent<EngataPrancha>();
    case Carreta::Container:
      return go->AddComponent<EngataContainer>();
    case Carreta::Cegonha:
      return go->AddComponent<EngataCegonha>();
    case Carreta::Pallets:
      return go->AddComponent<EngataPallets>();
    case Carreta::Cacamba:
      return go->AddComponent<EngataCacamba>();
    case Carreta::Verdura:
      return go->AddComponent<EngataVerduras>();
    case Carreta::Combustivel:
      return go->AddComponent<EngataCombustivel>();
    case Carreta::Silo:
      return go->AddComponent<EngataSilo>();
  }
  return nullptr;
}

Button* EngataCarreta::BotaoCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->Engata[carreta_].get() : nullptr;
}

GameObject* EngataCarreta::CarretaDoVeiculo() const {
  Truck_Manager* tm = truckmanagerCode.get();
  return tm ? tm->Carretas[carreta_].get() : nullptr;
}

void EngataCarreta::Start() {
  // Every copy binds its own handler: after several jobs of one kind the button hitches each of
  // them, which changes nothing on the copies already hitched.
  if (Button* b = BotaoCockpit()) {
    ligado_ = b;
    // Only the copy the player stands at hitches: another copy of the same kind waiting at
    // another depot stays where it is.
    ligacao_ = b->onClick.AddListener([this] {
      if (ToDentro) AtivaContainer();
    });
  }
  truckmanagerCode = RegistroDoJogador(gameObject()->engine());
}

void EngataCarreta::OnDestroy() {
  if (ligado_) ligado_->onClick.RemoveListener(ligacao_);
}

void EngataCarreta::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = true;
}

void EngataCarreta::OnTriggerExit(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = false;
}

void EngataCarreta::Update() {
  // The button is shared by every copy of this kind: a copy shows it while the player is at
  // it and hides only what it showed, so a copy elsewhere never takes it away.
  Button* b = BotaoCockpit();
  if (!b) return;
  if (ToDentro) {
    Mostra(b->gameObject(), true);
    mostrou_ = true;
  } else if (mostrou_) {
    Mostra(b->gameObject(), false);
    mostrou_ = false;
  }
}

void EngataCarreta::AtivaContainer() {
  Mostra(CarretaDoVeiculo(), true);
  Mostra(Carreta.get(), false);
  if (Button* b = BotaoCockpit()) Mostra(b->gameObject(), false);
  ToDentro = false;
  mostrou_ = false;
}

}  // namespace estrada
