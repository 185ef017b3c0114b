/*
 * Runs hunger and fuel in the driving scene. Awake restores the stored food level into the slider,
 * which then holds the only copy of it; Update lowers it, redraws the gauges and opens the warning
 * and emergency panels. At the pass-out limit Update stops game time, and Hospital is what refills
 * the food and starts time again. The fuel lives in the vehicle, reached through the truck
 * manager, so every fuel step has to cope with there being none.
 */
#include "needs/saved_fome_combustivel.h"

#include <cstdio>

#include "core/data_game.h"
#include "needs/off_canvas.h"
#include "platform/engine/engine.h"
#include "platform/store/store.h"
#include "vehicles/teleporte.h"
#include "vehicles/truck_manager.h"

namespace estrada {

Ref<SavedFomeCombustivel> SavedFomeCombustivel::SaveCombsFome;

namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

VehicleController* Veiculo() {
  Truck_Manager* tm = Truck_Manager::instancia.get();
  return tm ? tm->Veiculo.get() : nullptr;
}

}  // namespace

void SavedFomeCombustivel::Awake() {
  Ref<SavedFomeCombustivel> self = this;
  // A period below one second would save every frame; the store is not meant for that.
  float fome = static_cast<float>(TempoSalvarFome < 1 ? 1 : TempoSalvarFome);
  float fuel = static_cast<float>(TempoSalvarCombustivel < 1 ? 1 : TempoSalvarCombustivel);
  InvokeRepeating("SaveFome", [self] { if (self) self->SaveFome(); }, fome, fome);
  InvokeRepeating("SaveFuel", [self] { if (self) self->SaveFuel(); }, fuel, fuel);
  SaveCombsFome = this;
  // The slider's own value is the default, so a first run with nothing stored keeps the level set
  // in the scene.
  if (controleDeFome)
    controleDeFome->SetValue(Prefs().GetFloat(NomeParaSalvarFome, controleDeFome->value()));
  // Read after the restore, so it holds the stored level rather than the scene's.
  ConsumoAtual = NivelFome();
}

void SavedFomeCombustivel::OnDestroy() {
  // Cleared only while it still points here: an instance that has already taken over in its own
  // Awake keeps its registration.
  if (SaveCombsFome.get() == this) SaveCombsFome.Reset();
}

void SavedFomeCombustivel::Start() {
  Ref<SavedFomeCombustivel> self = this;
  auto bind = [self](const Ref<Button>& b, void (SavedFomeCombustivel::*op)()) {
    if (!b) return;
    b->onClick.AddListener([self, op] {
      if (self) (self.get()->*op)();
    });
  };
  bind(CombustivelEmer1, &SavedFomeCombustivel::CombustivelEmergencialVeiculoPago);
  bind(CombustivelEmerADS, &SavedFomeCombustivel::CombustivelEmergencialVeiculoADS);
  bind(PagarHospital, &SavedFomeCombustivel::PagaHospital);
  bind(PagarHospitalADS, &SavedFomeCombustivel::PagaHospitalAnuncio);
  // Our images always fill horizontally from the left; a full gauge until the first frame.
  for (const Ref<Image>& g : {UpFome, UpFome2, UpFome3, UpFome4})
    if (g) g->SetFillAmount(1);
  // Checked once, after Awake has restored the level; a level that falls past 0.3 while driving
  // does not start this warning.
  if (NivelFome() <= kAvisoFome) {
    Tinge(amarelo);
    StartCoroutine("AvisFome", AvisFome());
  }
}

void SavedFomeCombustivel::Tinge(Color c) {
  if (UpFome) UpFome->color = c;
  if (UpFome2) UpFome2->color = c;
}

void SavedFomeCombustivel::Update() {
  if (!Truck_Manager::instancia || !controleDeFome) return;
  Engine& e = gameObject()->engine();
  for (const Ref<Image>& g : {UpFome, UpFome2, UpFome3, UpFome4})
    if (g) g->SetFillAmount(NivelFome());
  // Game time: nothing is lost while the game stands at time scale 0.
  controleDeFome->SetValue(NivelFome() - variaçaoDeConsumo * e.time().deltaTime);
  // Between the two limits the tint stays as it was: green from above 0.5 lasts until red at 0.02,
  // and yellow comes only from Start.
  if (NivelFome() > kFomeVerde) Tinge(verde);
  if (NivelFome() <= kPassaMal) {
    Tinge(vermelho);
    Show(AvisoPassouMal, true);
    Show(GameCanvas, false);
    SetTimeScale(0);
  }

  // The tanks hold from 90 to 600 litres: the gauge and its percentage are of this tank's
  // capacity (a 400-litre tank full reads "100 %", not "400 %").
  VehicleController* vc = Veiculo();
  // Without a vehicle, or with a capacity of zero, 100 litres stands in, which also keeps the
  // divisions below from dividing by zero.
  float cheio = vc && vc->fuelTankCapacity > 0 ? vc->fuelTankCapacity : 100;
  if (Barra_Combustível) Barra_Combustível->SetFillAmount(CurrentFuel / cheio);
  if (TextoFuel) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f %%", CurrentFuel / cheio * 100);
    TextoFuel->text = buf;
  }
  if (!vc) return;
  // Read after the gauge is drawn, so the gauge runs one frame behind the tank, and without a
  // vehicle it keeps the last reading.
  CurrentFuel = vc->fuelTank;
  if (vc->fuelTank <= kEmergencia) Show(CombustivelEmergencial, true);
  // Exactly at the line the warning keeps whatever state it had.
  if (vc->fuelTank < kAvisoTanque) Show(AvisoCombustivel, true);
  if (vc->fuelTank > kAvisoTanque) Show(AvisoCombustivel, false);
}

Sequence SavedFomeCombustivel::AvisFome() {
  Show(AvisoFome, true);
  co_await Wait(3);
  Show(AvisoFome, false);
}

void SavedFomeCombustivel::SaveFuel() {
  Truck_Manager* tm = Truck_Manager::instancia.get();
  if (!tm || !tm->Veiculo) return;
  Prefs().SetFloat(tm->NomeParaSalvar, tm->Veiculo->fuelTank);
}

void SavedFomeCombustivel::SaveFome() {
  if (controleDeFome) Prefs().SetFloat(NomeParaSalvarFome, NivelFome());
}

void SavedFomeCombustivel::CombustivelEmergencialVeiculoPago() { Emergencia(true); }
void SavedFomeCombustivel::CombustivelEmergencialVeiculoADS() { Emergencia(false); }

// Both buttons give the same 10 litres; only the paid one takes the price. The litres are what
// keep the panel closed, since Update reopens it while the tank is at 0.1 or below.
void SavedFomeCombustivel::Emergencia(bool pago) {
  if (VehicleController* vc = Veiculo()) vc->fuelTank += kLitrosEmergencia;
  Show(CombustivelEmergencial, false);
  if (pago) DataGame::Result -= kPrecoEmergencia;
}

void SavedFomeCombustivel::PagaHospital() { Hospital(true); }
void SavedFomeCombustivel::PagaHospitalAnuncio() { Hospital(false); }

// Moves vehicle and driver to the hospital, refills the food and resumes the game. Without a truck
// manager the vehicle steps are skipped, but the driver, the screens and the clock are still
// restored.
void SavedFomeCombustivel::Hospital(bool pago) {
  Ref<Truck_Manager> tm = Truck_Manager::instancia;
  if (tm) {
    // The re-entry offer stays away until the driver walks up to the cab again.
    if (tm->TriggerEntrar)
      if (auto* t = tm->TriggerEntrar->GetComponent<OffCanvasPERSON>()) t->ToDentro = false;
    tm->transform().SetPosition(PosHospital);
    tm->transform().SetRotation(Rotacao);
    EndireitaCarretas(*tm, Carretas::Seis);
    Show(tm->Person, false);
  }
  Show(RCCCamera, false);
  Show(RCCCanvas, false);
  Show(Personagem, true);
  if (Personagem) {
    Personagem->transform().SetPosition(PosPersonagemHospital);
    Personagem->transform().SetRotation(RotPersonagemHospital);
  }
  Show(CanvasHospital, false);
  // The HUD hidden when he passed out comes back with him.
  Show(GameCanvas, true);
  // The level must be back above 0.02 before the next Update, or that would stop time and show the
  // pass-out screen again.
  if (BarraFome) BarraFome->SetValue(1);
  if (pago) DataGame::Result -= kPrecoHospital;
  if (tm) {
    CongelaCorpos(*tm, Carretas::Seis, true);
    StartCoroutine("ResetaKinematic", ResetaKinematic(tm, Empty));
  }
  if (VehicleController* vc = Veiculo()) vc->KillEngine();
  SetTimeScale(1);
}

void SavedFomeCombustivel::SetTimeScale(float scale) {
  gameObject()->engine().time().timeScale = scale;
}

}  // namespace estrada
