#pragma once
// What the layers below the network need of it without knowing about sessions: which vehicle
// the local player drives, and how a vehicle turns into a ghost for the other players. The
// network objects and the hook-up implement these; jobs and triggers only call them.
#include "platform/engine/object.h"

namespace estrada {

// The scene's directory of the local player's vehicle (the systems manager is one): set when
// the local vehicle wakes, empty in an offline drive that no session woke.
class LocalPlayerDirectory : public Component {
 public:
  Ref<Transform> player;
};

// Answered by a vehicle's collider objects: a stop at a bus station or a shop area makes the
// vehicle a ghost where it stands (i != 0) or visible again (i == 0).
class GhostTarget {
 public:
  virtual ~GhostTarget() = default;
  virtual void InvisibleCar(int i) = 0;
};

}  // namespace estrada
