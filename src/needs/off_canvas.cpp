#include "needs/off_canvas.h"

#include "platform/physics/collider.h"

namespace estrada {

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
  // Hidden only when the vehicle has just left, so a panel that its own button closed (the
  // workshop opened) is not shown again every frame by a volume the player is not in.
  if (ToDentro) {
    if (Canvas1) Canvas1->SetActive(true);
    mostrando_ = true;
  } else if (mostrando_) {
    if (Canvas1) Canvas1->SetActive(false);
    mostrando_ = false;
  }
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void OffCanvas::OnDisable() {
  // Switched off (the shop's close button clears the inside flag this way): no panel left open.
  if (mostrando_ && Canvas1) Canvas1->SetActive(false);
  mostrando_ = false;
  ToDentro = false;
}

}  // namespace estrada
