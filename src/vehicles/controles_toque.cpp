#include "vehicles/controles_toque.h"

#include "platform/vehicle/vehicle_controller.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

// Held, and shown: the hidden HUD's pedals (their pictures switched off) drive nothing.
bool Segurado(const Ref<Selectable>& s) {
  if (!s || !s->pressed() || !s->IsInteractable()) return false;
  const Graphic* g = s->GetComponent<Graphic>();
  return !g || g->enabled();
}

}  // namespace

void ControlesToque::LigarFreioDeMao(Button& botao) {
  freio_de_mao_ = &botao;
  Ref<ControlesToque> self = this;
  botao.onPointerDown.AddListener([self] {
    if (self) self->mao_puxada_ = true;
  });
  botao.onPointerUp.AddListener([self] {
    if (self) self->mao_puxada_ = false;
  });
}

void ControlesToque::Update() {
  VehicleController* v = cockpit ? cockpit->Veiculo() : nullptr;
  if (!v) return;
  v->steerLeftHeld = Segurado(SetaEsq);
  v->steerRightHeld = Segurado(SetaDir);
  bool acelera = Segurado(Acelerador), freia = Segurado(Freio), mao = mao_puxada_ && Segurado(freio_de_mao_);
  bool segurando = acelera || freia || mao;
  if (!segurando && !segurando_) return;
  segurando_ = segurando;
  v->throttleInput = acelera ? 1.0f : 0.0f;
  v->brakeInput = freia ? 1.0f : 0.0f;
  v->handbrakeInput = mao ? 1.0f : 0.0f;
}

}  // namespace estrada
