#pragma once
// Where the 1280x720 reference canvas sits in the window, and the widgets that are drawn and hit,
// in drawing order.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

// The canvas scaled uniformly to fit the window and centred (letterboxed to 16:9). Window
// coordinates have a top-left origin in window points; canvas ones a bottom-left origin.
struct CanvasMapping {
  float scale = 1;    // window points per canvas unit
  float offsetX = 0;  // window points left of the canvas
  float offsetY = 0;  // window points above the canvas

  static CanvasMapping ForWindow(float width, float height);
  Vec2 ToCanvas(float windowX, float windowY) const;
  // Top-left and bottom-right corners of a canvas rect in window points.
  void ToWindow(const RectTransform::Rect& r, float& x0, float& y0, float& x1, float& y1) const;
};

// A camera's viewport in a framebuffer of `width` x `height` pixels, bottom-left origin: its view
// rect taken on the screen, or through the canvas mapping when it is a canvas rect.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};
PixelRect CameraViewport(const Camera& camera, int width, int height);

struct CanvasNode {
  GameObject* object;
  RectTransform* rect;
  RectTransform::Rect canvasRect;
};

// Every object active in the hierarchy that has a RectTransform, parents before children and
// earlier siblings before later ones, so that later entries draw on top. Roots are taken in the
// order of their RectTransform's sortingOrder; among equal ones the persistent scene's come
// first, then the active scene's. Below the last covering screen on show nothing is listed.
std::vector<CanvasNode> CollectCanvas(const Engine& engine);

}  // namespace estrada
