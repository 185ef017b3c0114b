// The cockpit's road services: towing to the workshop, the police's and the federal highway
// police's roadside inspections, and the rest stops at three fuel stations.
#include <string>

#include "core/data_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "vehicles/manager_truck.h"
#include "vehicles/teleporte.h"

namespace estrada {

namespace {

// An unset reference is skipped, so a scene may leave out any of these panels and icons.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void Manager_Truck::BindServicos() {
  // The lambda fixes this, so each row below needs only a button and its handler.
  auto bind = [this](const Btn& b, void (Manager_Truck::*op)()) { Bind(b, op); };
  bind(AbreGuinchoBTN, &Manager_Truck::AbreGuincho);
  bind(FechaGuinchoBTN, &Manager_Truck::FechaGuincho);
  bind(Guinchar, &Manager_Truck::GuincharVeh);
  bind(GuincharAnuncio, &Manager_Truck::GuincharVehADS);
  bind(Fiscalizar, &Manager_Truck::AbreFiscalização);
  bind(Fiscalizar2, &Manager_Truck::AbreFiscalização2);
  bind(EncontrouNada, &Manager_Truck::EncontrouNadaIrregular);
  bind(EncontrouIrregularidades, &Manager_Truck::EncontrouIrregularidadesVeiculo);
  bind(FiscalizarPRF, &Manager_Truck::AbreFiscalizaçãoPRF);
  bind(FiscalizarPRF2, &Manager_Truck::AbreFiscalizaçãoPRF2);
  bind(EncontrouNadaPRF, &Manager_Truck::EncontrouNadaIrregularPRF);
  bind(EncontrouIrregularidadesPRF, &Manager_Truck::EncontrouIrregularidadesVeiculoPRF);
  bind(DormePosto, &Manager_Truck::DormirPosto1);
  bind(DormePosto2, &Manager_Truck::DormirPosto2);
  bind(DormePosto3, &Manager_Truck::DormirPosto3);
}

// ------------------------------------------------------------------ towing

// The dialog stops the game while it is open.
void Manager_Truck::AbreGuincho() {
  Show(CanvasGuincho, true);
  SetTimeScale(0);
}

void Manager_Truck::FechaGuincho() {
  Show(CanvasGuincho, false);
  SetTimeScale(1);
}

void Manager_Truck::GuincharVeh() { Guincha(true); }
void Manager_Truck::GuincharVehADS() { Guincha(false); }

// Takes the truck to the workshop for both buttons; pago decides only whether kPrecoGuincho is
// taken from the balance.
void Manager_Truck::Guincha(bool pago) {
  if (truckManagerCode) {
    Truck_Manager& tm = *truckManagerCode;
    tm.transform().SetPosition(PosOficina);
    tm.transform().SetRotation(RotOficina);
    EndireitaCarretas(tm, Carretas::Todas);
  }
  Show(CanvasGuincho, false);
  if (VehicleController* vc = Veiculo()) vc->KillEngine();
  if (truckManagerCode) {
    // The freeze comes after the move and the straightening, so the bodies are held in their new
    // pose rather than the old one.
    CongelaCorpos(*truckManagerCode, Carretas::Todas, true);
    StartCoroutine("ResetaKinematic", ResetaKinematic(truckManagerCode, Empty));
  }
  if (pago) DataGame::Result -= kPrecoGuincho;
  // This path hides the dialog without going through FechaGuincho, so it must restart the time
  // that AbreGuincho stopped.
  SetTimeScale(1);
}

// ------------------------------------------------------------------ roadside inspections

void Manager_Truck::AbreFiscalização() { Fiscaliza(false); }
void Manager_Truck::AbreFiscalização2() { Fiscaliza(false); }
void Manager_Truck::AbreFiscalizaçãoPRF() { Fiscaliza(true); }
void Manager_Truck::AbreFiscalizaçãoPRF2() { Fiscaliza(true); }

// Both points of a force behave alike: one outcome drawn uniformly, and the force's offers and
// icons are gone for the rest of the drive.
void Manager_Truck::Fiscaliza(bool prf) {
  // Taken by reference: the entry shown is the same object that the EncontrouNada and
  // EncontrouIrregularidades handlers later hide.
  const Objs& resultados = prf ? MultaAleatorioPRF : MultaAleatorio;
  if (resultados.empty()) {
    Log::Warning("A lista de objetos de fiscalização está vazia");
  } else {
    // The draw indexes the list directly, so it relies on Range leaving out its upper bound: two
    // results give 0 or 1.
    int i = Random::Range(0, static_cast<int>(resultados.size()));
    Show(resultados[i], true);
  }
  // These run even when the list was empty, so the offers still disappear and the inspection
  // screen still plays.
  Show(prf ? IconeFiscalizaçãoPRF : IconeFiscalização, false);
  Show(prf ? IconeFiscalizaçãoPRF2 : IconeFiscalização2, false);
  Show(prf ? IniciarFiscalizaçãoPRF : IniciarFiscalização, false);
  Show(prf ? IniciarFiscalizaçãoPRF2 : IniciarFiscalização2, false);
  if (prf)
    StartCoroutine("FiscalizandoVehPRF", FiscalizandoVehPRF());
  else
    StartCoroutine("FiscalizandoVeh", FiscalizandoVeh());
}

// Runs as a coroutine: it gives control back at the wait and hides the screen on resuming, so the
// drawn result is already active underneath.
Sequence Manager_Truck::FiscalizandoVeh() {
  Show(CanvasFiscalização, true);
  co_await Wait(3);
  Show(CanvasFiscalização, false);
}

Sequence Manager_Truck::FiscalizandoVehPRF() {
  Show(CanvasFiscalizaçãoPRF, true);
  co_await Wait(3);
  Show(CanvasFiscalizaçãoPRF, false);
}

// The position in the list carries the meaning: entry 1 is the result with nothing found, entry 0
// the one with irregularities. The PRF list follows the same order, so reordering either one makes
// the buttons hide the wrong panel.
void Manager_Truck::EncontrouNadaIrregular() {
  if (MultaAleatorio.size() > 1) Show(MultaAleatorio[1], false);
}

void Manager_Truck::EncontrouIrregularidadesVeiculo() {
  if (!MultaAleatorio.empty()) Show(MultaAleatorio[0], false);
  // The fine does not depend on the panel: it is taken even if the list is empty.
  DataGame::Result -= kMultaPolicia;
}

void Manager_Truck::EncontrouNadaIrregularPRF() {
  if (MultaAleatorioPRF.size() > 1) Show(MultaAleatorioPRF[1], false);
}

void Manager_Truck::EncontrouIrregularidadesVeiculoPRF() {
  if (!MultaAleatorioPRF.empty()) Show(MultaAleatorioPRF[0], false);
  DataGame::Result -= kMultaPRF;
}

// ------------------------------------------------------------------ rest stops

void Manager_Truck::DormirPosto1() { DormirPosto(1); }
void Manager_Truck::DormirPosto2() { DormirPosto(2); }
void Manager_Truck::DormirPosto3() { DormirPosto(3); }

void Manager_Truck::DormirPosto(int posto) {
  // The cast lets one comparison cover both ends: station 0 gives -1, which becomes a huge size_t
  // and fails the test, while station 3 needs a list of at least three icons.
  if (static_cast<size_t>(posto - 1) < IconesDormir.size()) Show(IconesDormir[posto - 1], false);
  Show(CanvasDormir, false);
  // Each station gets its own coroutine name, for example "DormindoPosto2" for station 2.
  StartCoroutine("DormindoPosto" + std::to_string(posto), DormindoPosto(posto));
  if (ControladorClima) ControladorClima->SetTimeOfDay(year, day, hour, minute, second);
}

Sequence Manager_Truck::DormindoPosto(int posto) {
  // Pointers to the members avoid copying the poses. Both arrays must stay in station order, since
  // station 1 reads element 0.
  const Vec3* pos[] = {&PosicaoPosto1, &PosicaoPosto2, &PosicaoPosto3};
  const Quat* rot[] = {&RotacaoPosto1, &RotacaoPosto2, &RotacaoPosto3};
  // Without a truck, or with a station outside 1 to 3, the move is skipped but the sleeping screen
  // still runs.
  if (truckManagerCode && posto >= 1 && posto <= 3) {
    Truck_Manager& tm = *truckManagerCode;
    tm.transform().SetPosition(*pos[posto - 1]);
    tm.transform().localRotation = *rot[posto - 1];
    EndireitaCarretas(tm, Carretas::Cinco);
    CongelaCorpos(tm, Carretas::Seis, true);
    StartCoroutine("ResetaKinematic", ResetaKinematic(truckManagerCode, Empty));
  }
  if (VehicleController* vc = Veiculo()) vc->KillEngine();
  // Shown after the move, so the truck already stands at the station when the screen goes up.
  Show(CanvasDormindo, true);
  co_await Wait(kDormindoSegundos);
  Show(CanvasDormindo, false);
}

}  // namespace estrada
