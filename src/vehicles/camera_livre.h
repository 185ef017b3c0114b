#pragma once
// The free camera: dragging a finger (or the mouse) anywhere off the HUD turns it; the move
// buttons push it along its own axes.
#include <functional>

#include "platform/engine/object.h"

namespace estrada {

class CameraLivre : public Component {
 public:
  float SensibilidadeGiro = 10;     // degrees per canvas unit of drag per second
  float SensibilidadeMover = 0.2f;  // metres per frame per unit of button value
  float X = 0, Y = 0, Z = 0;        // metres moved per frame along the camera's own axes

  // Whether a canvas point lies on a HUD widget; the active selectables' rects by default.
  std::function<bool(Vec2)> sobreInterface;

  void MoverX(int value) { X = SensibilidadeMover * static_cast<float>(value); }
  void MoverY(int value) { Y = SensibilidadeMover * static_cast<float>(value); }
  void MoverZ(int value) { Z = SensibilidadeMover * static_cast<float>(value); }

  void Update() override;

 private:
  bool OverUi(Vec2 p) const;
  bool wasHeld_ = false;
  Vec2 last_{};
};

}  // namespace estrada
