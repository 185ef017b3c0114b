/*
 * Supplies the shared steps of finishing a job, which the derived kinds call from Terminar in
 * their own order. Start binds the two buttons to the normal and doubled completion, and Update
 * holds the job timer while the player is inside.
 */
#include "jobs/common/delivery_point.h"

#include "core/data_game.h"
#include "navigation/exemplo_gps.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

// The cockpit controller that runs the completion notice and holds its amount text.
Manager_Truck* Aviso() {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  // Prefers the controller that ControlManager refers to and falls back to the instance itself;
  // null when there is no instance.
  return m && m->ControlManager ? m->ControlManager.get() : m;
}

}  // namespace

void DeliveryPoint::Start() {
  ligacoes_.Ligar(BotaoNormal(), [this] { TerminouFrete(); });
  ligacoes_.Ligar(BotaoDobrado(), [this] { TerminouFreteDobrado(); });
}

void DeliveryPoint::Update() {
  // The base update must still run, or the panel and markers would stop following ToDentro.
  CockpitTrigger::Update();
  if (ToDentro)
    if (JobController* c = Controlador()) c->Relogio()->PararCronometro();
}

void DeliveryPoint::TocarEAvisar() {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  if (m && m->FreteFinalizado) m->FreteFinalizado->Play();
  if (Manager_Truck* aviso = Aviso())
    aviso->StartCoroutine("AvisoEntregaConcluida", aviso->AvisoEntregaConcluida());
}

void DeliveryPoint::MostrarValor(bool dobrado) {
  if (Manager_Truck* aviso = Aviso(); aviso && aviso->ValorDoFreteFinalizado)
    aviso->ValorDoFreteFinalizado->text = dobrado ? ValorDobrado : ValorFrete;
}

void DeliveryPoint::Encerrar() {
  JobController* c = Controlador();
  if (ExemploGPS* rota = RotaDestino()) rota->SetEnabled(false);
  if (JobController* relogio = c ? c->Relogio() : nullptr) {
    relogio->StartCoroutine("AtivaGeral", relogio->AtivaGeral());
    relogio->ResetarCronometro();  // stopped and zeroed
  }
  Mostra(PainelCockpit(), false);
  if (c) Mostra(c->EventSystem, false);
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) Mostra(m->RCCCanvas, true);
}

void DeliveryPoint::Receber(bool dobrado) {
  // The pay comes from the number, not from the notice's text, so the two must be set to agree:
  // 500 pays 500, or 1000 doubled.
  DataGame::Result += Pagamento(dobrado);
  ToDentro = false;
}

}  // namespace estrada
