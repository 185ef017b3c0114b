/*
 * Turns the camera by the pointer's movement between two held frames, then shifts it by X, Y and Z
 * along its own axes. The frame in which a press begins only records the pointer, so the view does
 * not jump.
 */
#include "vehicles/camera_livre.h"

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada {

bool CameraLivre::OverUi(Vec2 p) const {
  if (sobreInterface) return sobreInterface(p);
  for (Selectable* s : gameObject()->engine().FindObjectsOfType<Selectable>()) {
    if (!s->isActiveAndEnabled()) continue;
    if (auto* r = s->GetComponent<RectTransform>(); r && r->CanvasRect().Contains(p)) return true;
  }
  return false;
}

void CameraLivre::Update() {
  Engine& e = gameObject()->engine();
  const Input& in = e.input();
  Vec2 p = in.pointerPosition();
  bool held = in.pointerHeld();
  if (held && wasHeld_) {
    Vec2 d{p.x - last_.x, p.y - last_.y};
    if ((d.x != 0 || d.y != 0) && !OverUi(p)) {
      float dt = e.time().deltaTime;
      Vec3 euler = transform().localRotation.eulerAngles();
      euler.x -= d.y * SensibilidadeGiro * dt;
      euler.y += d.x * SensibilidadeGiro * dt;
      transform().localRotation = Quat::Euler(euler);
    }
  }
  // Recorded over the HUD too, so a drag leaving a widget turns by its last step only.
  wasHeld_ = held;
  last_ = p;
  Transform& t = transform();
  t.SetPosition(t.position() + t.right() * X + t.up() * Y + t.forward() * Z);
}

}  // namespace estrada
