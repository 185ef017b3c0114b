#pragma once
// A map light: the lamps of a town that light up as a vehicle's lamps (a body tagged
// "LuzMapa") come near, and fade out when they leave. The intensity moves toward 2 or 0 by
// linear interpolation, factor = the frame's duration clamped to 0..1; the light's object is
// switched on exactly while its intensity is above 0.1.
#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class LuzesMapa : public Component {
 public:
  static constexpr float kAceso = 2;      // intensity when lit
  static constexpr float kLimiar = 0.1f;  // at or below: the light's object is off

  Ref<Light> Luz;
  bool Ativa = false;

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace estrada
