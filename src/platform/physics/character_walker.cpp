#include "platform/physics/character_walker.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace estrada {

void CharacterWalker::Update() {
  Engine& e = gameObject()->engine();
  float dt = e.time().deltaTime;
  if (dt <= 0) return;
  float forward = forwardInput, turn = turnInput;
  bool running = run;
  if (useKeyboard) {
    const Input& in = e.input();
    bool up = in.GetKey("w") || in.GetKey("up"), down = in.GetKey("s") || in.GetKey("down");
    bool left = in.GetKey("a") || in.GetKey("left"), right = in.GetKey("d") || in.GetKey("right");
    if (up || down) forward = (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
    if (left || right) turn = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    running = running || in.GetKey("shift") || in.GetKey("left shift");
  }
  forward = std::clamp(forward, -1.0f, 1.0f);
  turn = std::clamp(turn, -1.0f, 1.0f);

  Transform& t = transform();
  Quat yaw = Quat::Euler(0, turn * turnSpeed * dt, 0);
  t.SetRotation(yaw * t.rotation());
  Vec3 start = t.position();
  Vec3 heading = t.forward();
  heading.y = 0;
  heading = heading.normalized();
  float pace = (running ? runSpeed : walkSpeed) * (forward < 0 ? 0.6f : 1.0f);
  Vec3 step = heading * (forward * pace * dt);

  PhysicsWorld& world = PhysicsWorld::Of(e);
  constexpr auto kSolid = QueryTriggerInteraction::Ignore;
  Vec3 next = start;
  float len = step.magnitude();  // metres this frame
  if (len > 1e-6f) {
    // A wall at knee height ends the step short of it.
    RaycastHit wall;
    Vec3 knee = start + Vec3{0, stepHeight + 0.05f, 0};
    Vec3 dir = step / len;
    if (world.Raycast(knee, dir, &wall, len + radius, kDefaultRaycastLayers, kSolid))
      len = std::max(0.0f, wall.distance - radius);
    next = start + dir * len;
  }
  // Feet on the highest surface within a step up, or falling when there is none.
  RaycastHit ground;
  Vec3 from = next + Vec3{0, stepHeight + 0.05f, 0};
  float below = stepHeight + 0.05f + std::max(0.5f, fallSpeed_ * dt + 0.1f);
  if (world.Raycast(from, {0, -1, 0}, &ground, below, kDefaultRaycastLayers, kSolid)) {
    // Standing still a hair above the ground is standing on it: where the game put him stays.
    bool standing = len <= 1e-6f && next.y >= ground.point.y && next.y - ground.point.y < 0.05f;
    if (!standing) next.y = ground.point.y;
    fallSpeed_ = 0;
    grounded_ = true;
  } else if (RaycastHit far; world.Raycast(from, {0, -1, 0}, &far, 500, kDefaultRaycastLayers,
                                           kSolid)) {
    // Off an edge: fall, but never through the surface below.
    fallSpeed_ = std::min(fallSpeed_ + 9.81f * dt, 50.0f);
    next.y = std::max(next.y - fallSpeed_ * dt, far.point.y);
    grounded_ = false;
  } else {
    // Nothing at all below (the world not built around him yet): wait where he is.
    fallSpeed_ = 0;
    grounded_ = false;
  }
  t.SetPosition(next);
  Vec3 moved = next - start;
  moved.y = 0;
  speed_ = moved.magnitude() / dt;
}

}  // namespace estrada
