#pragma once
// An animation clip that moves its object along a path: keys of time, local position and local
// rotation, played from the first key each time the animator is switched on (enabled, or its
// object activated) and held at the last key once played out. Switching it off leaves the
// object where it is. Between keys the position is interpolated linearly and the rotation
// spherically; a path sampled densely enough reads as a smooth curve.
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class PathAnimator : public Component {
 public:
  struct Key {
    float time = 0;  // seconds from the start of the clip, increasing
    Vec3 position;   // local
    Quat rotation;   // local
  };
  std::vector<Key> keys;

  float length() const { return keys.empty() ? 0 : keys.back().time; }  // seconds
  float elapsed() const { return elapsed_; }
  bool finished() const { return elapsed_ >= length(); }
  // The pose of the clip at `t` seconds (clamped to the clip).
  void Sample(float t, Vec3& position, Quat& rotation) const;

  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  float elapsed_ = 0;
};

}  // namespace estrada
