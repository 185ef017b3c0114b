#pragma once
// Two small trigger components. `OffCanvasPERSON`, on the vehicle beside the cab door, offers
// the cockpit's button to get back in while the driver on foot stands there. `OffCanvas` shows
// a panel while the player's vehicle is inside its volume (the inspections' and the rest stops'
// offers) and marks a networked vehicle that enters as a ghost.
#include <functional>

#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class OffCanvasPERSON : public Component {
 public:
  bool ToDentro = false;  // the driver on foot is inside
  Ref<MeshRenderer> Icone, Icone2;

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

class OffCanvas : public Component {
 public:
  bool ToDentro = false;  // the player's vehicle is inside
  Ref<GameObject> Canvas1;
  Ref<MeshRenderer> Icone, Icone2;
  // The ghost marking of a networked vehicle's collider (true on entering, false on leaving);
  // handed over by the scene, which knows the network's components.
  std::function<void(Collider*, bool)> InvisibleCar;

  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  bool mostrando_ = false;  // this volume showed the panel and has not hidden it yet
};

}  // namespace estrada
