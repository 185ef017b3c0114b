/*
 * Supplies the bus-specific parts of a DeliveryPoint: the panel, buttons, controller and route for
 * its city, and what happens when the fare is collected. Terminar starts the alighting scene and
 * settles the line at once, while DescidaPassageiros keeps running on its own. The cockpit and the
 * line controller are looked up through their static instances at each call, and a missing one
 * gives null or skips its step.
 */
#include "jobs/passengers/termina_rodoviaria.h"

#include "jobs/passengers/enter_rodoviaria.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "navigation/exemplo_gps.h"
#include "platform/engine/engine.h"
#include "vehicles/manager_truck.h"

namespace estrada {

// Turns a run-time city into the matching component type; a value outside the four cases adds
// nothing and returns null.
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

// Only the player's bus; leaving marks it as a ghost again, from the point where it left.
TerminaRodoviaria::TerminaRodoviaria(Cidade cidade)
    : DeliveryPoint({.qualquerCorpo = false, .renovaAoSair = true}, Info(cidade).tarifa),
      cidade_(cidade) {}

GameObject* TerminaRodoviaria::PainelCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? TerminaPassageirosDe(*m, cidade_).get() : nullptr;
}
Button* TerminaRodoviaria::BotaoNormal() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? BTNTerminaPassageirosDe(*m, cidade_).get() : nullptr;
}
Button* TerminaRodoviaria::BotaoDobrado() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? BTNADSTerminaPassageirosDe(*m, cidade_).get() : nullptr;
}

JobController* TerminaRodoviaria::Controlador() const {
  return EntregasPassageiros::instanciapassageiros.get();
}
ExemploGPS* TerminaRodoviaria::RotaDestino() const {
  EntregasPassageiros* linhas = EntregasPassageiros::instanciapassageiros.get();
  return linhas ? linhas->RotaGPS(cidade_).get() : nullptr;
}

// dobrado selects the amount: Santa Clara's fare is 2900, or 5800 doubled.
void TerminaRodoviaria::Terminar(bool dobrado) {
  Engine& e = gameObject()->engine();
  EntregasPassageiros* linhas = EntregasPassageiros::instanciapassageiros.get();
  if (linhas && linhas->ativarGrupo)
    if (Transform* grupo = GrupoPassageiros(truckmanagerCode.get(), true)) linhas->ativarGrupo(grupo);
  TocarEAvisar();
  // This does not wait for the scene to finish, so the payment below is not held back by its 31 s.
  StartCoroutine("DescidaPassageiros", DescidaPassageiros());
  MostrarValor(dobrado);
  Encerrar();
  Receber(dobrado);
  // The boarding passengers' copy goes with the line, when there is one.
  if (GameObject* copia = e.Find("PassageirosEntrando(Clone)", true)) e.Destroy(copia);
}

Sequence TerminaRodoviaria::DescidaPassageiros() {
  Truck_Manager* tm = truckmanagerCode.get();
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  // These references are taken before the wait, so the second half restores the same objects the
  // first half changed, even if truckmanagerCode points to another vehicle by then.
  Ref<GameObject> fechada = tm ? tm->PortaFechada : nullptr, aberta = tm ? tm->PortaAberta : nullptr,
                  motorista = tm ? tm->Person : nullptr;
  Ref<GameObject> botoes = m ? m->AllButons : nullptr,
                  aviso = m ? m->AguardaPassageirosDescendo : nullptr;
  Mostra(fechada, false);
  Mostra(aberta, true);
  Mostra(aviso, true);
  Mostra(motorista, true);
  Mostra(botoes, false);
  // The five switches set above are reversed after this wait, so a new one needs its counterpart
  // below.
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
