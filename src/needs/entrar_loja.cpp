/*
 * Switches between walking and shop views. The trigger callbacks only record presence in ToDentro;
 * Update turns that flag into prompt and marker visibility each frame, and the button wired in
 * Start calls Entra, which does the swap. Unset references are skipped.
 */
#include "needs/entrar_loja.h"

#include "platform/physics/collider.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void EntradaLoja::Start() {
  if (!Abrir) return;
  Ref<EntradaLoja> self = this;
  // The listener tests its Ref at click time, since the button may outlast this component.
  Abrir->onClick.AddListener([self] {
    if (self) self->Entra();
  });
}

void EntradaLoja::OnTriggerEnter(Collider* other) {
  if (other->tag() == "Personagem") ToDentro = true;
}

void EntradaLoja::OnTriggerExit(Collider* other) {
  if (other->tag() == "Personagem") ToDentro = false;
}

void EntradaLoja::Update() {
  Show(Deseja, ToDentro);
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void EntradaLoja::Entra() {
  // The value (0, 90, 0, 0) taken as x, y, z, w: a half turn about the vertical.
  if (jeito_.giraPersonagem && Personagem)
    Personagem->transform().localRotation = Quat{0, 1, 0, 0};
  for (const Obj& i : IconesLoja) Show(i, false);
  Show(Deseja, false);
  // Without this the next Update would show the prompt again over the open shop.
  ToDentro = false;
  Show(CameraPersonagem, false);
  Show(CanvasPersonagem, false);
  Show(EventSystemPersonagem, false);
  if (jeito_.mostraMotorista)
    if (Truck_Manager* tm = Truck_Manager::instancia.get()) Show(tm->Person, true);
  Show(CanvasLoja, true);
  Show(CameraLoja, true);
}

}  // namespace estrada
