#include "custom/camera_rotation.h"

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/store/store.h"

namespace estrada {

void CameraRotation::Start() {
  if (target) distance = Distance(transform().position(), target->position());
  last_pointer_ = gameObject()->engine().input().pointerPosition();
}

void CameraRotation::LateUpdate() {
  if (!target) return;
  const Input& in = gameObject()->engine().input();
  float a = 0;
  Vec2 p = in.pointerPosition();
  // A drag is the pointer held on two frames in a row; the first frame of a press only marks
  // where it started, so a click never jumps the view.
  if (in.pointerHeld() && was_held_) a = (p.x - last_pointer_.x) * kAxisPerUnit * rotationSpeed;
  was_held_ = in.pointerHeld();
  last_pointer_ = p;

  Transform& t = transform();
  Vec3 centre = target->position();
  if (a != 0) {
    Quat turn = Quat::AngleAxis(a, Vec3::up());
    t.SetPosition(centre + turn * (t.position() - centre));
    t.SetRotation(turn * t.rotation());
  }
  // Behind the target along the camera's own forward, at the measured distance, looking at it.
  Vec3 forward = t.forward();
  t.SetPosition(centre - forward * distance);
  Vec3 look = centre - t.position();
  if (look.magnitude() > 1e-4f) t.SetRotation(Quat::LookRotation(look));
}

void CameraRotation::SaveNick(InputField* i) {
  if (i) Write(keys::Nickname, i->text());
}

void CameraRotation::SaveSkinVidro(InputField* i) {
  if (i) Write(keys::UrlTextureVidros, i->text());
}

}  // namespace estrada
