#include "jobs/passengers/termina_rodoviaria.h"

#include "core/data_game.h"
#include "jobs/freight/fretes_tabela.h"
#include "jobs/passengers/enter_rodoviaria.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "navigation/exemplo_gps.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

void Mostra(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The controller whose timer a line started: the arrival stops and resets that one.
EntregasPassageiros* Relogio() {
  EntregasPassageiros* linhas = EntregasPassageiros::instanciapassageiros.get();
  if (!linhas) return nullptr;
  return linhas->ControlPassageiros ? linhas->ControlPassageiros.get() : linhas;
}

}  // namespace

TerminaRodoviaria* AddTerminaRodoviaria(GameObject* go, Cidade cidade) {
  switch (cidade) {
    case Cidade::SaoCristovao:
      return go->AddComponent<TerminaSaoCristovao>();
    case Cidade::SantaClara:
      return go->AddComponent<TerminaSantaClara>();
    case Cidade::SerraDourada:
      return go->AddComponent<TerminaSerraDourada>();
    case Cidade::ValeDasAguas:
      return go->AddComponent<TerminaValeDasAguas>();
  }
  return nullptr;
}

float TerminaRodoviaria::Tarifa(bool dobrado) const {
  float tarifa = Info(cidade_).tarifa;
  return dobrado ? 2 * tarifa : tarifa;
}

GameObject* TerminaRodoviaria::PainelCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? TerminaPassageirosDe(*m, cidade_).get() : nullptr;
}

void TerminaRodoviaria::Start() {
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) {
    if (Button* b = BTNTerminaPassageirosDe(*m, cidade_).get()) {
      normal_ = b;
      ligacaoNormal_ = b->onClick.AddListener([this] { TerminouFrete(); });
    }
    if (Button* b = BTNADSTerminaPassageirosDe(*m, cidade_).get()) {
      dobrado_ = b;
      ligacaoDobrado_ = b->onClick.AddListener([this] { TerminouFreteDobrado(); });
    }
  }
}

void TerminaRodoviaria::OnDestroy() {
  if (normal_) normal_->onClick.RemoveListener(ligacaoNormal_);
  if (dobrado_) dobrado_->onClick.RemoveListener(ligacaoDobrado_);
}

void TerminaRodoviaria::Passou(Collider* other, bool entrou) {
  if (!other->CompareTag("Player")) return;
  ToDentro = entrou;
  // Leaving marks the vehicle as a ghost again, from the point where it left.
  Invisibilidade(other, true);
}

void TerminaRodoviaria::OnTriggerEnter(Collider* other) {
  Passou(other, true);
}
void TerminaRodoviaria::OnTriggerExit(Collider* other) {
  Passou(other, false);
}

void TerminaRodoviaria::Update() {
  if (GameObject* painel = PainelCockpit()) painel->SetActive(ToDentro);
  if (ToDentro)
    if (EntregasPassageiros* relogio = Relogio()) relogio->estaRodando = false;
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void TerminaRodoviaria::TerminouFrete() {
  Receber(false);
}
void TerminaRodoviaria::TerminouFreteDobrado() {
  Receber(true);
}

void TerminaRodoviaria::Receber(bool dobrado) {
  Engine& e = gameObject()->engine();
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  EntregasPassageiros* linhas = EntregasPassageiros::instanciapassageiros.get();
  Manager_Truck* aviso = m && m->ControlManager ? m->ControlManager.get() : m;
  if (linhas && linhas->ativarGrupo)
    if (Transform* grupo = GrupoPassageiros(truckmanagerCode.get(), true)) linhas->ativarGrupo(grupo);
  if (m && m->FreteFinalizado) m->FreteFinalizado->Play();
  if (aviso) aviso->StartCoroutine("AvisoEntregaConcluida", aviso->AvisoEntregaConcluida());
  StartCoroutine("DescidaPassageiros", DescidaPassageiros());
  if (aviso && aviso->ValorDoFreteFinalizado)
    aviso->ValorDoFreteFinalizado->text = dobrado ? ValorDobrado : ValorFrete;
  if (linhas)
    if (ExemploGPS* rota = linhas->RotaGPS(cidade_).get()) rota->SetEnabled(false);
  if (EntregasPassageiros* relogio = Relogio()) {
    relogio->StartCoroutine("AtivaGeral", relogio->AtivaGeral());
    relogio->ResetarCronometro();
  }
  Mostra(Ref<GameObject>(PainelCockpit()), false);
  if (linhas) Mostra(linhas->EventSystem, false);
  if (m) Mostra(m->RCCCanvas, true);
  DataGame::Result += Tarifa(dobrado);
  ToDentro = false;
  // The boarding passengers' copy goes with the line, when there is one.
  if (GameObject* copia = e.Find("PassageirosEntrando(Clone)", true)) e.Destroy(copia);
}

Sequence TerminaRodoviaria::DescidaPassageiros() {
  Truck_Manager* tm = truckmanagerCode.get();
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  Ref<GameObject> fechada = tm ? tm->PortaFechada : nullptr, aberta = tm ? tm->PortaAberta : nullptr,
                  motorista = tm ? tm->Person : nullptr;
  Ref<GameObject> botoes = m ? m->AllButons : nullptr,
                  aviso = m ? m->AguardaPassageirosDescendo : nullptr;
  Mostra(fechada, false);
  Mostra(aberta, true);
  Mostra(aviso, true);
  Mostra(motorista, true);
  Mostra(botoes, false);
  co_await Wait(31);
  Mostra(fechada, true);
  Mostra(aberta, false);
  Mostra(motorista, false);
  Mostra(botoes, true);
  Mostra(aviso, false);
  // Last: when the marker is the point itself, this closes the arrival and this sequence with it.
  Mostra(IconeCidade, false);
}

}  // namespace estrada
