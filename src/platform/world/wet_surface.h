#pragma once
// A surface that the rain wets and that dries after it: the road. While `wetWhile` is active
// (the cockpit's wet-road switch) it soaks over `wettingSeconds`, then dries over `dryingSeconds`;
// wet, its renderer is darker and has a sheen (the sky and the sun mirrored in the water).
#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class WetSurface : public Component {
 public:
  Ref<GameObject> wetWhile;
  float wettingSeconds = 8, dryingSeconds = 90;  // game seconds, from dry to soaked and back
  float darkening = 0.45f;                       // the share of its colour a soaked surface loses

  float wetness() const { return wetness_; }  // 0 dry .. 1 soaked

  void Start() override;
  void Update() override;

 private:
  void Apply();
  float wetness_ = 0;
  Color dry_;
};

}  // namespace estrada
