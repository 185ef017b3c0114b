/*
 * Runs a bus line from the choice of its button. Start hooks up the buttons, and the twelve
 * acceptance operations all lead to Aceitar, which reads the row, starts the hiding and boarding
 * sequences, switches on the arrival point with its route and starts the timer. Stations reach the
 * controller through instanciapassageiros, which is set in Awake and so is ready before Start.
 */
#include "jobs/passengers/entregas_passageiros.h"

#include "navigation/exemplo_gps.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "vehicles/manager_truck.h"

namespace estrada {

Ref<EntregasPassageiros> EntregasPassageiros::instanciapassageiros;

// The groups are read from what Tipo returns for the registry, not from the registry directly; a
// null there gives a null group.
Transform* GrupoPassageiros(const Truck_Manager* tm, bool descendo) {
  const Truck_Manager* tipo = Tipo(tm);
  if (!tipo) return nullptr;
  return (descendo ? tipo->PassageirosDescendoInstanciar : tipo->PassageirosInstanciar).get();
}

// The cockpit's four trip-timer texts.
EntregasPassageiros::EntregasPassageiros()
    : JobController(&Manager_Truck::cronometroTextPassageiros, 4) {}

void EntregasPassageiros::Awake() {
  instanciapassageiros = this;
}

// With ControlPassageiros set, the clock belongs to that controller; otherwise this one keeps its
// own.
EntregasPassageiros* EntregasPassageiros::Relogio() {
  return ControlPassageiros ? ControlPassageiros.get() : this;
}

void EntregasPassageiros::Start() {
  EscreverCronometro(kCronometroInicial);
  const auto& tabela = TabelaLinhas();
  LigarBotoes(Botoes, "bus line panel has no button ",
              [&tabela](size_t i) { return tabela[i].botao; });
}

void EntregasPassageiros::OnDestroy() {
  JobController::OnDestroy();
  // In a scene change the next controller may already have registered itself; clearing without
  // this test would drop the new one.
  if (instanciapassageiros.get() == this) instanciapassageiros = nullptr;
}

Ref<GameObject>& EntregasPassageiros::Inicio(Cidade c) {
  return Inicios[c];
}
Ref<GameObject>& EntregasPassageiros::Passageiros(Cidade c) {
  return Paineis[c];
}
Ref<GameObject>& EntregasPassageiros::Termina(Cidade c) {
  return Chegadas[c];
}
EntregasPassageiros::Rota& EntregasPassageiros::RotaGPS(Cidade c) {
  return Rotas[c];
}
EntregasPassageiros::Btn& EntregasPassageiros::Botao(int linha) {
  return Botoes[static_cast<size_t>(linha)];
}

// The numbers in these operations are row indexes of the line table, three per city of departure:
// 0 to 2 São Cristóvão, 3 to 5 Santa Clara, 6 to 8 Serra Dourada, 9 to 11 Vale das Águas.
// Reordering the table would make them accept other lines.
void EntregasPassageiros::AceitouPassageirosSaoCristovaoParaSerraDourada() {
  Aceitar(0);
}
void EntregasPassageiros::AceitouPassageirosSaoCristovaoParaSantaClara() {
  Aceitar(1);
}
void EntregasPassageiros::AceitouPassageirosSaoCristovaoParaValeDasAguas() {
  Aceitar(2);
}
void EntregasPassageiros::AceitouPassageirosSantaClaraParaSãoCristovão() {
  Aceitar(3);
}
void EntregasPassageiros::AceitouPassageirosSantaClaraParaSerraDourada() {
  Aceitar(4);
}
void EntregasPassageiros::AceitouPassageirosSantaClaraParaValeDasAguas() {
  Aceitar(5);
}
void EntregasPassageiros::AceitouPassageirosSerraDouradaParaSaoCristovao() {
  Aceitar(6);
}
void EntregasPassageiros::AceitouPassageirosSerraDouradaParaSantaClara() {
  Aceitar(7);
}
void EntregasPassageiros::AceitouPassageirosSerraDouradaParaValeDasAguas() {
  Aceitar(8);
}
void EntregasPassageiros::AceitouPassageirosValeDasAguasParaSaoCristovao() {
  Aceitar(9);
}
void EntregasPassageiros::AceitouPassageirosValeDasAguasParaSantaClara() {
  Aceitar(10);
}
void EntregasPassageiros::AceitouPassageirosValeDasAguasParaSerraDourada() {
  Aceitar(11);
}

void EntregasPassageiros::Aceitar(int linha) {
  // Checked before anything starts, so a bad row such as 12 is logged and leaves the scene as it
  // was.
  if (linha < 0 || linha >= kLinhas) {
    Log::Error("bus line " + std::to_string(linha) + " is not on the line table");
    return;
  }
  const LinhaOnibus& l = TabelaLinhas()[static_cast<size_t>(linha)];
  StartCoroutine("DesativaGeral", DesativaGeral());
  StartCoroutine("IniciaPassageiros", IniciaPassageiros());
  // Calling an empty std::function throws, so the hook is tested before use.
  if (ativarGrupo)
    if (Transform* grupo = GrupoPassageiros(truckmanagerCode.get(), false)) ativarGrupo(grupo);
  if (SomRodoviaria) SomRodoviaria->Play();
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) Mostra(m->RCCCanvas, true);
  Mostra(Passageiros(l.origem), false);
  Mostra(EventSystem, false);
  Mostra(Termina(l.destino), true);
  // Row 0 ends in Serra Dourada, so that city's arrival point and route requester are the ones
  // switched on.
  if (ExemploGPS* rota = RotaGPS(l.destino).get()) {
    rota->SetEnabled(true);
    rota->LoadGPS();
  }
  // From where the last arrival left it: zero after every collection.
  IniciarCronometro();
}

void EntregasPassageiros::Trava(bool viajando) {
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) {
    Mostra(m->IconePinturas, !viajando);
    Mostra(m->IconePinturasDesativadoFrete, viajando);
    Mostra(m->CaminhosAuxiliaresGPS, !viajando);
  }
  // Outside the cockpit test, so the stations are hidden or brought back even when no cockpit
  // exists.
  for (int c = 0; c < kCidades; ++c) Mostra(Inicio(static_cast<Cidade>(c)), !viajando);
}

Sequence EntregasPassageiros::IniciaPassageiros() {
  // What the boarding opens it also closes, whatever vehicle or cockpit comes later.
  Truck_Manager* tm = truckmanagerCode.get();
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  Ref<GameObject> aberta = tm ? tm->PortaAberta : nullptr, fechada = tm ? tm->PortaFechada : nullptr,
                  motorista = tm ? tm->Person : nullptr;
  Ref<GameObject> botoes = m ? m->AllButons : nullptr, aviso = m ? m->AguardaPassageiros : nullptr;
  Ref<Image> freio = m ? m->FreioRect : nullptr;
  Mostra(aviso, true);
  Mostra(aberta, true);
  Mostra(motorista, true);
  Mostra(fechada, false);
  Mostra(botoes, false);
  // The five switches above stay in force during this wait and are reversed one by one after it; a
  // switch added above needs its counterpart below.
  co_await Wait(17);
  Mostra(motorista, false);
  Mostra(aberta, false);
  Mostra(fechada, true);
  Mostra(botoes, true);
  Mostra(aviso, false);
  if (freio)
    if (auto* rt = freio->GetComponent<RectTransform>()) rt->anchoredPosition = kPosicaoFreio;
}

// The notice is taken before the wait, so the one that was shown is the one hidden, even if the
// cockpit instance changes in those three seconds.
Sequence EntregasPassageiros::AvisoGPS() {
  Ref<GameObject> aviso;
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) aviso = m->AvisoCaminhoFrete;
  Mostra(aviso, true);
  co_await Wait(3);
  Mostra(aviso, false);
}

Sequence EntregasPassageiros::AvisoEntregaConcluida() {
  Ref<GameObject> aviso;
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) aviso = m->AvisoFreteConcluido;
  Mostra(aviso, true);
  co_await Wait(3);
  Mostra(aviso, false);
}

}  // namespace estrada
