/*
 * Ties each delivery point to its destination and carries out the end of a delivery. The Destino
 * given at construction selects the pay, the cockpit panel, both buttons and the route, so the
 * point classes differ only in that value. Cockpit and controller are looked up through their
 * global instances on each call, and a lookup yields null while its instance is absent.
 */
#include "jobs/freight/termina_frete.h"

#include "jobs/freight/entregas_fretes.h"
#include "navigation/exemplo_gps.h"
#include "navigation/gps.h"
#include "platform/engine/engine.h"
#include "vehicles/manager_truck.h"

namespace estrada {

// Each destination gets its own component type, whose default constructor fixes the matching
// Destino; Destino::Posto, for example, gives TerminaPosto1. A new destination needs a case here,
// since a value without one adds nothing and returns null.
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

// Only the player's vehicle, and leaving clears its ghost marking.
TerminaFrete::TerminaFrete(Destino destino)
    : DeliveryPoint({.qualquerCorpo = false, .renovaAoSair = false}, Info(destino).pagamento),
      destino_(destino) {}

GameObject* TerminaFrete::PainelCockpit() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->TerminaFretes[destino_].get() : nullptr;
}
Button* TerminaFrete::BotaoNormal() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->BTNTerminaFretes[destino_].get() : nullptr;
}
Button* TerminaFrete::BotaoDobrado() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? DobradoDe(*m, destino_) : nullptr;
}
Button* DobradoDe(Manager_Truck& cockpit, Destino destino) {
  return cockpit.BTNADSTerminaFretes[destino].get();
}

JobController* TerminaFrete::Controlador() const {
  return EntregasFretes::instanciafretes.get();
}
ExemploGPS* TerminaFrete::RotaDestino() const {
  EntregasFretes* fretes = EntregasFretes::instanciafretes.get();
  return fretes ? fretes->RotaGPS(destino_).get() : nullptr;
}

void TerminaFrete::Start() {
  DeliveryPoint::Start();
  truckmanagerCode = RegistroDoJogador(gameObject()->engine());
}

// The flag goes to both the displayed amount and the payment, so the two must receive the same
// value: at Posto 2250, or 4500 when doubled.
void TerminaFrete::Terminar(bool dobrado) {
  TocarEAvisar();
  MostrarValor(dobrado);
  Encerrar();
  Mostra(IconePonto, false);
  Receber(dobrado);
  if (destino_ == Destino::Concessionaria)
    if (GPS* gps = GerenciaGPSDaCena()) gps->DesligarGPS();
  // Payment comes before this test, so a missing registry skips only the unloading and the chassis
  // change.
  if (Truck_Manager* tm = truckmanagerCode.get()) {
    // Everything a delivery unloads: every trailer and every body. The tipper's two bodies stay
    // as they are under their parent, so the next tipper shows with its first body.
    for (Carga c : kCargasEmOrdem)
      if (c.tipo != Carga::Tipo::CorpoCacamba) Mostra(tm->Objeto(c), false);
    // After every rigid-truck delivery, whatever chassis the job used.
    if (const Truck_Manager* tipo = Tipo(tm); tipo->CaminhaoTruck) TrocarChassi(*tm, false);
  }
}

}  // namespace estrada
