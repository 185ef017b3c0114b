#pragma once
// What the renderer draws of an object: a mesh with a colour, an optional texture and a layer.
// Holds no GPU state; the front end caches that by mesh and texture.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/mesh.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  Color color;
  std::string texture;  // asset name or a loaded image's key; empty = plain colour
  bool castShadows = true;
  // Emissive parts (lamps) ignore the light.
  bool emissive = false;
  // 0..1: water on the surface (a wet road) mirrors the sky and the sun's glint.
  float sheen = 0;
};

// A scene camera: the chase camera, the map camera, a mirror.
class Camera : public Component {
 public:
  Camera() { Registry().push_back(this); }
  ~Camera() override { std::erase(Registry(), this); }
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;
  // Every camera alive in the process, oldest first. What asks every frame which camera draws
  // the screen reads this rather than every object of its engine: a server or a client that
  // holds a hundred vehicles has tens of thousands of objects and a handful of cameras.
  static const std::vector<Camera*>& All() { return Registry(); }

  float fieldOfView = 60;  // degrees, vertical
  float nearClip = 0.3f;   // metres
  float farClip = 2000;    // metres
  bool orthographic = false;
  float orthographicSize = 100;        // half height in metres
  int depth = 0;                       // higher draws later
  uint32_t cullingMask = 0xffffffffu;  // layers drawn
  // Viewport as fractions of the screen.
  float viewX = 0, viewY = 0, viewW = 1, viewH = 1;
  // The viewport is a rect of the HUD's canvas instead (fractions of its 1280x720), so a picture
  // set in a HUD frame (the minimap's) stays in its frame at any window shape.
  bool viewInCanvas = false;
  // Name of the texture this camera draws into (a mirror's); empty = the screen. Materials and
  // HUD images use the same name to show what it saw.
  std::string targetTexture;
  int targetWidth = 256, targetHeight = 144;  // pixels of that texture
  // Left and right swapped, as a mirror shows the road behind.
  bool mirrorImage = false;
  // The least ambient light this camera's view is lit with (0..1): the minimap and the mirrors
  // stay readable at night.
  float minimumAmbient = 0;
  // Metres: the side of the box whose meshes cast shadows on this view, when it is less than the
  // renderer's; 0 = the renderer's. A view close to what it shows (the showroom's) spends the
  // shadow map's pixels on a few metres instead of the road's two hundred.
  float shadowDistance = 0;

 private:
  static std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
  }
};

class Light : public Component {
 public:
  enum class Kind { Directional, Point, Spot } kind = Kind::Point;
  Color color;
  float intensity = 1;
  float range = 10;      // metres
  float spotAngle = 60;  // degrees, full cone of a spot light, about its object's forward
};

}  // namespace estrada
