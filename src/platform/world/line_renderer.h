#pragma once
// A polyline drawn flat in the world (route lines on the map layer): each enabled line renderer
// of an active object keeps a ribbon of `width` metres, a little above its points, as a mesh on
// a child object of its own layer, so every camera whose culling mask includes that layer (the
// map's, the minimap's) draws it.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/ui/widgets.h"

namespace estrada {

class LineRenderer : public Component {
 public:
  std::vector<Vec3> positions;  // world space, metres
  float width = 1;              // metres
  Color color{0.2f, 0.6f, 1, 1};
  // Ribbons lie flat (normal +y), as map lines do; otherwise they face the camera.
  bool flat = true;

  size_t positionCount() const { return positions.size(); }
  void SetPositions(std::vector<Vec3> p) { positions = std::move(p); }

  // Metres the ribbon lies above the points, clear of the road surface under them.
  static constexpr float kLift = 1.0f;

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  // The ribbon's object (made at the first drawn frame), for tests.
  GameObject* ribbon() const { return ribbon_.get(); }

 private:
  void Sync();
  Ref<GameObject> ribbon_;
  std::vector<Vec3> drawn_;
  float drawnWidth_ = -1;
  Color drawnColor_{};
};

}  // namespace estrada
