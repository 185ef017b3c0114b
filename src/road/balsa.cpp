/*
 * Runs a ferry crossing as a chain of components joined by references. PontoBalsa takes the
 * payment, parents the vehicle and driver to the deck, starts the animator and calls Ativa on
 * FimTravessia, whose timer later undoes the boarding. RetornoBalsa swaps one ferry object for
 * another when the player enters its trigger, then calls Ativador on ServicoBalsa, which waits
 * before putting the next ferry in service. References are tested before use, so an unset one
 * skips its step.
 */
#include "road/balsa.h"

#include "core/data_game.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/chase_camera.h"
#include "vehicles/manager_truck.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

void Mostra(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// The result can be null when neither the cockpit nor the registry holds a vehicle, so callers
// test it.
Truck_Manager* RegistroDirigido() {
  // Online every player's copy registers itself; the cockpit holds the one driven here.
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get())
    if (Truck_Manager* tm = m->truckManagerCode.get()) return tm;
  return Truck_Manager::instancia.get();
}

// ---------- end of crossing ----------

void FimTravessia::Ativa() {
  StartCoroutine("AvisoEntregaConcluida", AvisoEntregaConcluida());
}

Sequence FimTravessia::AvisoEntregaConcluida() {
  Truck_Manager* tm = RegistroDirigido();
  // Looked up before the wait, so the crossing ends with the vehicle and driver found at its
  // start, even if the registry changes meanwhile.
  Ref<GameObject> veiculo = tm ? tm->gameObject() : nullptr;
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  Ref<GameObject> personagem = m ? m->Personagem : nullptr;
  Ref<GameObject> rccCanvas = m ? m->RCCCanvas : nullptr;
  Ref<GameObject> rccCamera = m ? m->RCCCamera : nullptr;
  Mostra(Empty, true);
  co_await Wait(kTravessia);
  if (botoesPrimeiro_) Mostra(InternalButtons, true);
  if (Balsa) Balsa->SetEnabled(false);
  if (!botoesPrimeiro_) Mostra(InternalButtons, true);
  if (SomBalsa) SomBalsa->Pause();
  Mostra(BarreiraBalsa, false);
  Mostra(CanvasBalsa, false);
  Mostra(CameraBalsa, false);
  // Detached in place: both stay where the ferry has brought them, and the deck no longer carries
  // them.
  if (veiculo) veiculo->transform().SetParent(nullptr, true);
  if (personagem) personagem->transform().SetParent(nullptr, true);
  Mostra(rccCanvas, true);
  if (FreioRect) FreioRect->anchoredPosition = kFreioPos;
  Mostra(rccCamera, true);
}

// ---------- pay point ----------

void PontoBalsa::Start() {
  if (IniciaBalsa) {
    Ref<PontoBalsa> self = this;
    IniciaBalsa->onClick.AddListener([self] {
      if (self) self->IniciaBalsaIda();
    });
  }
}

void PontoBalsa::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = true;
}

void PontoBalsa::OnTriggerExit(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = false;
}

void PontoBalsa::Update() {
  // The panel is rewritten from the flag on every update, so hiding it for good also means
  // clearing ToDentro.
  Mostra(Canvas, ToDentro);
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void PontoBalsa::IniciaBalsaIda() {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  if (m && m->CamRCC)
    if (auto* cam = m->CamRCC->GetComponent<ChaseCamera>()) cam->view = ChaseCamera::View::Chase;
  if (SomAvisoBalsa) SomAvisoBalsa->Play();
  DataGame::Result -= kPreco;
  Mostra(BarreiraTraseira, true);
  Mostra(retornador_, true);
  Mostra(InternalButtons, false);
  if (SomMotorBalsa) SomMotorBalsa->Play();
  // The end of the crossing is timed, not read from the animator, so kTravessia has to fit the
  // length of the sailing.
  if (fim_) fim_->Ativa();
  // The vehicle and the driver ride on the deck: children of the ferry, where they stand.
  Truck_Manager* tm = RegistroDirigido();
  if (balsa3D_) {
    if (tm) tm->transform().SetParent(balsa3D_.get(), true);
    if (m && m->Personagem) m->Personagem->transform().SetParent(balsa3D_.get(), true);
  }
  if (tm && tm->Veiculo) tm->Veiculo->KillEngine();
  Mostra(Canvas, false);
  Mostra(IconePagaBalsa, false);
  if (anim_) anim_->SetEnabled(true);
  Mostra(CanvasBalsa, true);
  // The vehicle is still on the deck, so without this the next Update would bring the pay panel
  // back.
  ToDentro = false;
}

// ---------- return timers ----------

void ServicoBalsa::Ativador() {
  StartCoroutine("DesativaBalsa", DesativaBalsa());
}

Sequence ServicoBalsa::DesativaBalsa() {
  Mostra(Empty, true);
  co_await Wait(kRetorno);
  // These switches follow one another without a wait, so the turning ferry goes as the one in
  // service appears.
  Mostra(BalsaRetorno, false);
  Mostra(BarreiraEntradaBalsa, false);
  Mostra(Balsa, true);
  Mostra(PagaBalsa, true);
  Mostra(BarreiraBalsa, true);
}

// ---------- exit triggers ----------

void RetornoBalsa::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = true;
}

void RetornoBalsa::Update() {
  // The trigger callback only sets the flag; the swap happens here, once, because the flag is
  // cleared below.
  if (!ToDentro) return;
  Mostra(BalsaDesativar, false);
  // Fires once: the next boarding arms it again.
  Mostra(TriggerDentro, false);
  ToDentro = false;
  if (BalsaDesativar) {
    // Moved after it has been hidden, so the jump back to the dock is not seen. The pose is
    // relative to the ferry's parent.
    BalsaDesativar->transform().localPosition = PosicaoBalsaRetorno;
    BalsaDesativar->transform().localRotation = RotacaoBalsaRetorno;
  }
  Mostra(BalsaAtivarFazendoAVolta, true);
  if (AnimBalsaFazendoAVolta) AnimBalsaFazendoAVolta->SetEnabled(true);
  if (ControlBalsaVolta) ControlBalsaVolta->Ativador();
}

}  // namespace estrada
