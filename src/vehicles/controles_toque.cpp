/*
 * Turns the on-screen controls that are held into the driven vehicle's steering, throttle, brake
 * and handbrake inputs, once per frame. The vehicle and its settings are reached through cockpit,
 * and the settings decide which steering control is visible. The handbrake's pointer listeners
 * only set a flag, which Update combines with the button's state. Two flags remember what was held
 * last frame, so a release writes zeros once and then leaves those inputs to other sources.
 */
#include "vehicles/controles_toque.h"

#include <algorithm>

#include "platform/engine/engine.h"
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

void Mostrar(const Ref<Selectable>& s, bool on) {
  if (s && s->gameObject()->activeSelf() != on) s->gameObject()->SetActive(on);
}

}  // namespace

void ControlesToque::LigarFreioDeMao(Button& botao) {
  freio_de_mao_ = &botao;
  // The listeners live in the button, so they hold a Ref to this component and test it before each
  // write.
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
  const VehicleSettings& ajustes = v->settings ? *v->settings : VehicleSettings::Shared();
  const MobileController modo = ajustes.mobileController;
  Mostrar(SetaEsq, modo == MobileController::TouchScreen);
  Mostrar(SetaDir, modo == MobileController::TouchScreen);
  Mostrar(Volante, modo == MobileController::SteeringWheel);
  v->steerLeftHeld = Segurado(SetaEsq);
  v->steerRightHeld = Segurado(SetaDir);
  // The wheel: the pointer's place across it, from its left rim to its right, is the lock.
  if (Segurado(Volante)) {
    if (auto* rt = Volante->GetComponent<RectTransform>()) {
      RectTransform::Rect r = rt->CanvasRect();
      float meio = r.width / 2;
      // Distance from the wheel's centre: with a left rim at 100 and a width of 200 the centre is
      // 200, so a pointer at 250 gives 50 / 100 = 0.5. The clamp covers a finger dragged past the
      // rim, and a zero width steers straight instead of dividing by zero.
      float x = gameObject()->engine().input().pointerPosition().x - (r.x + meio);
      v->steerInput = meio > 0 ? std::clamp(x / meio, -1.0f, 1.0f) : 0.0f;
    }
    girando_ = true;
  } else if (girando_) {
    // Centres the steering on the release frame only; writing 0 every frame would override
    // steering from elsewhere.
    v->steerInput = 0;
    girando_ = false;
  }
  const bool acelera = Segurado(Acelerador), freia = Segurado(Freio);
  // The flag alone is not enough: the button must also still be pressed, interactable and drawn.
  const bool mao = mao_puxada_ && Segurado(freio_de_mao_);
  const bool segurando = acelera || freia || mao;
  // On the release frame segurando_ is still true, so the zeros below are written once before
  // later frames return here.
  if (!segurando && !segurando_) return;
  segurando_ = segurando;
  v->throttleInput = acelera ? 1.0f : 0.0f;
  v->brakeInput = freia ? 1.0f : 0.0f;
  v->handbrakeInput = mao ? 1.0f : 0.0f;
}

}  // namespace estrada
