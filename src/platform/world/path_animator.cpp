/*
 * Plays keyed poses into its object's local transform. OnEnable rewinds and poses the object at
 * once; Update adds frame time up to the clip's length, then stops writing the transform.
 */
#include "platform/world/path_animator.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace estrada {

void PathAnimator::Sample(float t, Vec3& position, Quat& rotation) const {
  if (keys.empty()) return;
  if (t <= keys.front().time) {
    position = keys.front().position;
    rotation = keys.front().rotation;
    return;
  }
  if (t >= keys.back().time) {
    position = keys.back().position;
    rotation = keys.back().rotation;
    return;
  }
  // The two clamps above leave t strictly inside the clip, so with increasing times there is a key
  // on both sides. Keys at 2 and 4 seconds with t 2.5 give f 0.25.
  auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float v, const Key& k) { return v < k.time; });
  const Key& b = *after;
  const Key& a = *(after - 1);
  float span = b.time - a.time;
  float f = span > 0 ? (t - a.time) / span : 1.0f;
  position = Lerp(a.position, b.position, f);
  rotation = Quat::Slerp(a.rotation, b.rotation, f);
}

void PathAnimator::OnEnable() {
  elapsed_ = 0;
  Apply();
}

void PathAnimator::Update() {
  if (finished()) return;
  elapsed_ = std::min(length(), elapsed_ + GameTime().deltaTime);
  Apply();
}

void PathAnimator::Apply() {
  if (keys.empty()) return;
  Transform& t = transform();
  Sample(elapsed_, t.localPosition, t.localRotation);
}

}  // namespace estrada
