#pragma once
// A semi-trailer's own wheels: driven and braked from the driver's pedal, and drawn where their
// colliders are.
#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace estrada {

class Sistema_Carreta : public Component {
 public:
  float PesoCarreta = 8000;  // kg
  Ref<Transform> CentroDaMassa;
  Ref<Rigidbody> Carreta;
  float Torque = 0;   // N·m of drive per unit of throttle
  float Freio = 0;    // N·m of brake while the brake key is held
  float Friccão = 0;  // N·m of rolling friction with no throttle
  std::vector<Ref<Transform>> Rodas;
  std::vector<Ref<WheelCollider>> Colisor;

  // The on-screen input's raw vertical axis (-1..1) and its brake key; the keyboard by default.
  std::function<float()> eixoVertical;
  std::function<bool()> teclaEspaco;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace estrada
