/*
 * Keeps a HUD text over its object's point in the world. LateUpdate finds the camera that draws
 * the screen, projects the point through it and moves the label there, or switches the label off
 * when the point can't be shown. The camera found is kept in statics shared by the tags, so tags
 * updated in a row for one engine share a single search per frame.
 */
#include "platform/world/name_tag.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

Camera* NameTag::ScreenCamera(Engine& e) {
  // Every tag asks each frame: the search over the scene's cameras runs once a frame.
  static Engine* lastEngine = nullptr;
  static long long lastFrame = -1;
  static Ref<Camera> last;
  if (lastEngine == &e && lastFrame == e.time().frameCount) return last.get();
  lastEngine = &e;
  lastFrame = e.time().frameCount;
  Camera* best = nullptr;
  for (Camera* c : Camera::All()) {
    GameObject* go = c->gameObject();
    if (!go || &go->engine() != &e || go->destroyed()) continue;
    if (!c->isActiveAndEnabled() || !c->targetTexture.empty() || c->orthographic) continue;
    if (c->viewW < 0.99f || c->viewH < 0.99f) continue;
    // Strictly greater, so of two cameras with equal depth the older one wins.
    if (!best || c->depth > best->depth) best = c;
  }
  last = best;
  return best;
}

bool NameTag::WorldToCanvas(const Camera& cam, Vec3 world, Vec2& canvas) {
  const Transform& t = cam.gameObject()->transform();
  Vec3 local = t.rotation().inverse() * (world - t.position());
  if (local.z <= cam.nearClip) return false;
  // Half the vertical angle, in radians: 60 degrees gives tan 30° and f about 1.73, which puts the
  // picture's top edge at ny 1.
  float f = 1.0f / std::tan(cam.fieldOfView * 3.14159265f / 360.0f);
  float aspect = kCanvasWidth / kCanvasHeight;
  float nx = local.x * f / aspect / local.z, ny = local.y * f / local.z;
  canvas = {(nx + 1) * 0.5f * kCanvasWidth, (ny + 1) * 0.5f * kCanvasHeight};
  // The margin lets a label pass the edge before it is hidden: nx 1.2 is x 1408 on the 1280 wide
  // canvas.
  return std::fabs(nx) <= 1.2f && std::fabs(ny) <= 1.2f;
}

void NameTag::LateUpdate() {
  Engine& e = gameObject()->engine();
  Camera* cam = ScreenCamera(e);
  Vec2 at{};
  Vec3 point = gameObject()->transform().position() + gameObject()->transform().rotation() * offset;
  bool shown = cam && !text.empty() &&
               Distance(point, cam->gameObject()->transform().position()) <= kMaxDistance &&
               WorldToCanvas(*cam, point, at);
  if (!shown) {
    if (label_) label_->gameObject()->SetActive(false);
    return;
  }
  if (!label_) {
    GameObject* root = e.Find("EtiquetasDeNome", true);
    // A root belonging to another scene is not reused; the label goes under one made anew.
    if (!root || root->sceneId() != gameObject()->sceneId()) {
      root = ui::Panel(e, nullptr, "EtiquetasDeNome");
    }
    label_ = ui::MakeText(e, &root->transform(), "Etiqueta", "", {0, 0, 260, 30}, 20);
    label_->raycastTarget = false;
  }
  label_->gameObject()->SetActive(true);
  label_->text = text;
  if (auto* rt = label_->GetComponent<RectTransform>()) rt->anchoredPosition = at;
}

void NameTag::OnDisable() {
  if (label_) label_->gameObject()->SetActive(false);
}

void NameTag::OnDestroy() {
  if (label_) gameObject()->engine().Destroy(label_->gameObject());
}

}  // namespace estrada
