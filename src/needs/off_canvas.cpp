#include "needs/off_canvas.h"

#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "vehicles/manager_truck.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

void Renderers(const Ref<MeshRenderer>& a, const Ref<MeshRenderer>& b, bool on) {
  if (a) a->SetEnabled(on);
  if (b) b->SetEnabled(on);
}

}  // namespace

// ------------------------------------------------------------------ OffCanvasPERSON

void OffCanvasPERSON::OnTriggerEnter(Collider* other) {
  if (other->tag() == "Personagem") ToDentro = true;
}

void OffCanvasPERSON::OnTriggerExit(Collider* other) {
  if (other->tag() == "Personagem") ToDentro = false;
}

void OffCanvasPERSON::Update() {
  Manager_Truck* cockpit = Manager_Truck::instanciamanager.get();
  if (!cockpit || !cockpit->Entrar) return;
  // Every vehicle has this trigger by its door; only the one being driven offers the way in
  // (other players' vehicles must neither offer it nor take it away).
  Truck_Manager* driven = cockpit->truckManagerCode.get();
  if (!driven || !gameObject()->transform().parent() ||
      &driven->transform() != gameObject()->transform().parent())
    return;
  cockpit->Entrar->gameObject()->SetActive(ToDentro);
  Renderers(Icone, Icone2, !ToDentro);
}

// ------------------------------------------------------------------ OffCanvas

void OffCanvas::OnTriggerEnter(Collider* other) {
  if (other->tag() != "Player") return;
  ToDentro = true;
  if (InvisibleCar) InvisibleCar(other, true);
}

void OffCanvas::OnTriggerExit(Collider* other) {
  if (other->tag() != "Player") return;
  ToDentro = false;
  if (InvisibleCar) InvisibleCar(other, false);
}

void OffCanvas::Update() {
  // Several volumes may offer one panel (the rest stops share theirs): a volume the player is
  // not in hides the panel only when he has just left it, not on every frame.
  if (ToDentro) {
    if (Canvas1) Canvas1->SetActive(true);
    mostrando_ = true;
  } else if (mostrando_) {
    if (Canvas1) Canvas1->SetActive(false);
    mostrando_ = false;
  }
  Renderers(Icone, Icone2, !ToDentro);
}

void OffCanvas::OnDisable() {
  // A volume switched off (an offer used up) keeps no panel of its own open.
  if (mostrando_ && Canvas1) Canvas1->SetActive(false);
  mostrando_ = false;
  ToDentro = false;
}

}  // namespace estrada
