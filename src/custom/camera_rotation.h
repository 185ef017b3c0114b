#pragma once
// The menu camera: it orbits the vehicle shown in the menu while the player drags across the
// screen (mouse or touch), keeping its distance, always looking at the vehicle. It also keeps the
// two menu input fields bound to it: the nickname and the window picture's address.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class CameraRotation : public Component {
 public:
  Ref<Transform> target;
  float rotationSpeed = 5;
  float distance = 0;  // metres, measured at start

  // Degrees of orbit per canvas unit of horizontal drag, before rotationSpeed: the scale of a
  // mouse axis, used for touch too, so that a finger turns the model as fast as the mouse.
  static constexpr float kAxisPerUnit = 0.1f;

  void Start() override;
  void LateUpdate() override;

  void SaveNick(InputField* i);
  void SaveSkinVidro(InputField* i);

 private:
  Vec2 last_pointer_{};
  bool was_held_ = false;
};

}  // namespace estrada
