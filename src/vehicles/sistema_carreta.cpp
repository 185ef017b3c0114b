/*
 * Start supplies keyboard input where none was assigned and sets the trailer's mass; each physics
 * step then turns that input into wheel torques and copies every usable collider's pose to its
 * visible wheel.
 */
#include "vehicles/sistema_carreta.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace estrada {

void Sistema_Carreta::Start() {
  Input& in = gameObject()->engine().input();
  if (!eixoVertical)
    eixoVertical = [&in] {
      float v = 0;
      if (in.GetKey("w") || in.GetKey("up")) v += 1;
      if (in.GetKey("s") || in.GetKey("down")) v -= 1;
      return v;
    };
  if (!teclaEspaco) teclaEspaco = [&in] { return in.GetKey("space"); };
  if (auto* rb = GetComponent<Rigidbody>()) {
    if (CentroDaMassa) rb->SetCenterOfMass(CentroDaMassa->localPosition);
    rb->SetMass(PesoCarreta);
  }
}

void Sistema_Carreta::FixedUpdate() {
  float v = eixoVertical ? eixoVertical() : 0;
  bool brake = teclaEspaco && teclaEspaco();
  for (size_t i = 0; i < Rodas.size() && i < Colisor.size(); ++i) {
    WheelCollider* w = Colisor[i].get();
    if (!w) continue;
    w->motorTorque = v * Torque;
    // Friction fades with throttle in either direction: a Friccão of 100 leaves 75 at v = 0.25 and
    // 0 at v = ±1.
    w->brakeTorque = brake ? Freio : Friccão - std::fabs(v * Friccão);
    if (Transform* t = Rodas[i].get()) {
      Vec3 pos;
      Quat rot;
      w->GetWorldPose(pos, rot);
      t->SetPosition(pos);
      t->SetRotation(rot);
    }
  }
}

}  // namespace estrada
