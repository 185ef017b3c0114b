#include "jobs/freight/termina_frete.h"

#include "core/data_game.h"
#include "jobs/freight/entregas_fretes.h"
#include "navigation/exemplo_gps.h"
#include "navigation/gps.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

void Mostra(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

TerminaFrete* AddTerminaFrete(GameObject* go, Destino destino) {
  switch (destino) {
    case Destino::Garagem:
      return go->AddComponent<TerminaGaragemMunicipal>();
    case Destino::Oficina:
      return go->AddComponent<TerminaOficina>();
    case Destino::Empresa2:
      return go->AddComponent<TerminaEmpresa2>();
    case Destino::Mercadinho:
      return go->AddComponent<TerminaMercadinho>();
    case Destino::Hospital:
      return go->AddComponent<TerminaHospital>();
    case Destino::Porto:
      return go->AddComponent<TerminaPorto>();
    case Destino::Concessionaria:
      return go->AddComponent<TerminaConcessionaria>();
    case Destino::Fazenda:
      return go->AddComponent<TerminaFazenda>();
    case Destino::Ceasa:
      return go->AddComponent<TerminaCeasa>();
    case Destino::Obra:
      return go->AddComponent<TerminaObra>();
    case Destino::Posto:
      return go->AddComponent<TerminaPosto1>();
    case Destino::Mercado:
      return go->AddComponent<TerminaMercadao>();
  }
  return nullptr;
}

GameObject* TerminaFrete::PainelCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->TerminaFretes[destino_].get() : nullptr;
}
Button* TerminaFrete::BotaoNormal() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->BTNTerminaFretes[destino_].get() : nullptr;
}
Button* DobradoDe(Manager_Truck& cockpit, Destino destino) {
  return cockpit.BTNADSTerminaFretes[destino].get();
}

Button* TerminaFrete::BotaoDobrado() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->BTNADSTerminaFretes[destino_].get() : nullptr;
}

void TerminaFrete::Start() {
  if (Button* b = BotaoNormal()) {
    normal_ = b;
    ligacaoNormal_ = b->onClick.AddListener([this] { TerminouFrete(); });
  }
  if (Button* b = BotaoDobrado()) {
    dobrado_ = b;
    ligacaoDobrado_ = b->onClick.AddListener([this] { TerminouFreteDobrado(); });
  }
  truckmanagerCode = RegistroDoJogador(gameObject()->engine());
}

void TerminaFrete::OnDestroy() {
  if (normal_) normal_->onClick.RemoveListener(ligacaoNormal_);
  if (dobrado_) dobrado_->onClick.RemoveListener(ligacaoDobrado_);
}

void TerminaFrete::OnTriggerEnter(Collider* other) {
  if (!other->CompareTag("Player")) return;
  ToDentro = true;
  Invisibilidade(other, true);
}

void TerminaFrete::OnTriggerExit(Collider* other) {
  if (!other->CompareTag("Player")) return;
  ToDentro = false;
  Invisibilidade(other, false);
}

void TerminaFrete::Update() {
  Mostra(PainelCockpit(), ToDentro);
  if (ToDentro) {
    if (EntregasFretes* fretes = EntregasFretes::instanciafretes.get()) {
      EntregasFretes* relogio = fretes->ControlFretes ? fretes->ControlFretes.get() : fretes;
      relogio->PararCronometro();
    }
  }
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void TerminaFrete::TerminouFrete() {
  Completar(false);
}
void TerminaFrete::TerminouFreteDobrado() {
  Completar(true);
}

void TerminaFrete::Completar(bool dobrado) {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  EntregasFretes* fretes = EntregasFretes::instanciafretes.get();
  EntregasFretes* relogio = fretes && fretes->ControlFretes ? fretes->ControlFretes.get() : fretes;
  Manager_Truck* aviso = m && m->ControlManager ? m->ControlManager.get() : m;
  if (m && m->FreteFinalizado) m->FreteFinalizado->Play();
  if (aviso) {
    aviso->StartCoroutine("AvisoEntregaConcluida", aviso->AvisoEntregaConcluida());
    if (aviso->ValorDoFreteFinalizado)
      aviso->ValorDoFreteFinalizado->text = dobrado ? ValorDobrado : ValorFrete;
  }
  if (fretes)
    if (ExemploGPS* rota = fretes->RotaGPS(destino_).get()) rota->SetEnabled(false);
  if (relogio) {
    relogio->StartCoroutine("AtivaGeral", relogio->AtivaGeral());
    relogio->PararCronometro();
    relogio->ResetarCronometro();
  }
  Mostra(PainelCockpit(), false);
  if (fretes) Mostra(fretes->EventSystem.get(), false);
  if (m) Mostra(m->RCCCanvas.get(), true);
  Mostra(IconePonto.get(), false);
  float pagamento = Info(destino_).pagamento;
  DataGame::Result += dobrado ? 2 * pagamento : pagamento;
  ToDentro = false;
  if (destino_ == Destino::Concessionaria)
    if (GPS* gps = GerenciaGPSDaCena()) gps->DesligarGPS();
  if (Truck_Manager* tm = truckmanagerCode.get()) {
    // Everything a delivery unloads: every trailer and every body. The tipper's two bodies stay
    // as they are under their parent, so the next tipper shows with its first body.
    for (Carga c : kCargasEmOrdem)
      if (c.tipo != Carga::Tipo::CorpoCacamba) Mostra(tm->Objeto(c).get(), false);
    // After every rigid-truck delivery, whatever chassis the job used.
    if (const Truck_Manager* tipo = Tipo(tm); tipo->CaminhaoTruck) TrocarChassi(*tm, false);
  }
}

}  // namespace estrada
