#pragma once
// A name shown over an object in the world: a HUD text kept over the object's point on the
// screen camera's picture, hidden behind the camera and beyond kMaxDistance. The texts live on
// one canvas root ("EtiquetasDeNome") of the active scene, made on first use.
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class Camera;

class NameTag : public Component {
 public:
  static constexpr float kMaxDistance = 150;  // metres from the camera

  std::string text;
  Vec3 offset{0, 4.8f, 0};  // metres above the object's origin, in its own frame

  void LateUpdate() override;
  bool presentsOnly() const override { return true; }
  void OnDisable() override;
  void OnDestroy() override;

  // The camera that draws the screen: full viewport, no target texture, the highest depth.
  static Camera* ScreenCamera(Engine& e);
  // Where `world` appears on the 1280 x 720 canvas through `cam`; false behind it.
  static bool WorldToCanvas(const Camera& cam, Vec3 world, Vec2& canvas);
  Text* label() const { return label_.get(); }

 private:
  Ref<Text> label_;
};

}  // namespace estrada
