/*
 * Fits the fixed reference canvas into a window of any size and gathers the widgets that show on
 * it. CanvasMapping::ForWindow yields one scale and two offsets, which ToCanvas, ToWindow and
 * CameraViewport share, so pointer hits, drawn rects and camera insets agree. CollectCanvas
 * flattens the object trees through Walk into one back-to-front list.
 */
#include "platform/render/canvas.h"

#include <algorithm>

namespace estrada {

CanvasMapping CanvasMapping::ForWindow(float w, float h) {
  CanvasMapping m;
  // The smaller ratio wins so the whole canvas fits: a 1600x720 window gives min(1.25, 1) = 1 and
  // offsetX 160. The floor keeps ToCanvas from dividing by zero.
  m.scale = std::max(1e-4f, std::min(w / kCanvasWidth, h / kCanvasHeight));
  m.offsetX = (w - kCanvasWidth * m.scale) / 2;
  m.offsetY = (h - kCanvasHeight * m.scale) / 2;
  return m;
}

Vec2 CanvasMapping::ToCanvas(float wx, float wy) const {
  return {(wx - offsetX) / scale, kCanvasHeight - (wy - offsetY) / scale};
}

void CanvasMapping::ToWindow(const RectTransform::Rect& r, float& x0, float& y0, float& x1,
                             float& y1) const {
  x0 = offsetX + r.x * scale;
  x1 = offsetX + (r.x + r.width) * scale;
  y0 = offsetY + (kCanvasHeight - r.y - r.height) * scale;
  y1 = offsetY + (kCanvasHeight - r.y) * scale;
}

PixelRect CameraViewport(const Camera& c, int width, int height) {
  float fw = static_cast<float>(width), fh = static_cast<float>(height);
  float x = c.viewX * fw, y = c.viewY * fh, w = c.viewW * fw, h = c.viewH * fh;
  if (c.viewInCanvas) {
    CanvasMapping m = CanvasMapping::ForWindow(fw, fh);
    // The canvas is centred, so its bottom band is as tall as its top one.
    x = m.offsetX + c.viewX * kCanvasWidth * m.scale;
    y = m.offsetY + c.viewY * kCanvasHeight * m.scale;
    w = c.viewW * kCanvasWidth * m.scale;
    h = c.viewH * kCanvasHeight * m.scale;
  }
  return {static_cast<int>(x), static_cast<int>(y), std::max(1, static_cast<int>(w)),
          std::max(1, static_cast<int>(h))};
}

namespace {
void Walk(GameObject* go, std::vector<CanvasNode>& out) {
  // Skips the whole subtree, while an object that merely lacks a RectTransform still has its
  // children visited.
  if (!go->activeSelf() || go->destroyed()) return;
  if (auto* rt = go->GetComponent<RectTransform>()) out.push_back({go, rt, rt->CanvasRect()});
  for (Transform* ch : go->transform().children()) Walk(ch->gameObject(), out);
}
}  // namespace

std::vector<CanvasNode> CollectCanvas(const Engine& engine) {
  std::vector<GameObject*> roots;
  for (int scene : {Engine::kPersistentScene, engine.activeSceneId()})
    for (GameObject* root : engine.Roots(scene)) roots.push_back(root);
  auto order = [](GameObject* go) {
    auto* rt = go->GetComponent<RectTransform>();
    return rt ? rt->sortingOrder : 0;
  };
  std::stable_sort(roots.begin(), roots.end(),
                   [&](GameObject* a, GameObject* b) { return order(a) < order(b); });
  std::vector<CanvasNode> out;
  for (GameObject* root : roots) Walk(root, out);
  // Searches from the top for the last covering entry and drops what precedes it; the covering
  // entry itself stays.
  for (size_t i = out.size(); i-- > 0;)
    if (out[i].rect->coversBelow) {
      out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  return out;
}

}  // namespace estrada
