/*
 * Moves a wetness value linearly between 0 and 1 and recolours the renderer, from the dry colour
 * saved in Start, only when that value changes.
 */
#include "platform/world/wet_surface.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace estrada {

void WetSurface::Start() {
  if (auto* mr = GetComponent<MeshRenderer>()) dry_ = mr->color;
  Apply();
}

void WetSurface::Update() {
  bool raining = wetWhile && wetWhile->activeInHierarchy();
  float dt = gameObject()->engine().time().deltaTime;
  float before = wetness_;
  if (raining)
    wetness_ = std::min(1.0f, wetness_ + dt / std::max(0.01f, wettingSeconds));
  else
    wetness_ = std::max(0.0f, wetness_ - dt / std::max(0.01f, dryingSeconds));
  if (wetness_ != before) Apply();
}

void WetSurface::Apply() {
  auto* mr = GetComponent<MeshRenderer>();
  if (!mr) return;
  // With a darkening of 0.45, a half-wet surface keeps 0.775 of its colour. Scaling dry_ rather
  // than the current colour keeps the darkening from piling up.
  float k = 1 - std::clamp(darkening, 0.0f, 1.0f) * wetness_;
  mr->color = {dry_.r * k, dry_.g * k, dry_.b * k, dry_.a};
  mr->sheen = wetness_;
}

}  // namespace estrada
