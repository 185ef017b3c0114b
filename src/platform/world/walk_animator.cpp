#include "platform/world/walk_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

namespace {
constexpr float kTwoPi = 6.28318531f;
// A jump longer than this in one frame is a teleport (entering or leaving a vehicle), not a step.
constexpr float kTeleport = 3.0f;  // metres
}  // namespace

void WalkAnimator::Bind() {
  bound_.clear();
  for (const Limb& l : limbs) {
    Transform* t = transform().Find(l.path);
    if (!t) {
      Log::Warning("WalkAnimator: no limb \"" + l.path + "\" below " + gameObject()->name);
      continue;
    }
    bound_.push_back(
        {Ref<GameObject>(t->gameObject()), t->localRotation, l.phase >= 0 ? 1.f : -1.f});
  }
  last_ = transform().position();
  bound_once_ = true;
}

void WalkAnimator::Start() {
  Bind();
}

void WalkAnimator::Update() {
  if (!bound_once_) Bind();
  float dt = GameTime().deltaTime;
  Vec3 now = transform().position();
  Vec3 step = now - last_;
  last_ = now;
  step.y = 0;  // climbing a kerb is not a stride
  float distance = step.magnitude();
  if (distance > kTeleport) distance = 0;
  bool walking = dt > 0 && distance / dt >= minSpeed;
  if (strideLength > 0) cycle_ = std::fmod(cycle_ + distance / strideLength * kTwoPi, kTwoPi);
  // The swing grows in and fades out instead of snapping, whatever the frame time.
  float k = settleTime > 0 && dt > 0 ? 1 - std::exp(-dt / settleTime) : 1;
  weight_ += ((walking ? 1.f : 0.f) - weight_) * k;
  if (!walking && weight_ < 1e-3f) weight_ = 0;
  swing_ = std::clamp(weight_, 0.f, 1.f) * std::abs(amplitude) * std::sin(cycle_);
  for (const Bound& b : bound_) {
    if (!b.object) continue;
    b.object->transform().localRotation = b.rest * Quat::Euler(b.phase * swing_, 0, 0);
  }
}

}  // namespace estrada
