#pragma once
// A polyline drawn flat in the world (route lines on the map layer). The front end draws each
// enabled line renderer of an active object, as a ribbon of `width` metres, seen by cameras
// whose culling mask includes the object's layer.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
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
};

}  // namespace estrada
