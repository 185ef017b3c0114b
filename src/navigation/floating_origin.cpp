/*
 * Shifts the listed objects by one common offset: at x = 6, z = 0 with threshold 5, each gets -6
 * in x.
 */
#include "navigation/floating_origin.h"

namespace estrada {

void FloatingOrigin::FixedUpdate() {
  // Read once before the loop, so the offset holds even when this object is itself in the list.
  const Vec3 p = transform().position();
  if (Vec3{p.x, 0, p.z}.magnitude() <= threshold) return;
  const Vec3 deslocamento{-p.x, 0, -p.z};
  for (const Ref<Transform>& t : objects) {
    if (t) t->SetPosition(t->position() + deslocamento);
  }
}

}  // namespace estrada
