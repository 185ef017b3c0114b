#include "platform/world/line_renderer.h"

#include <cmath>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

namespace {

// One flat quad per segment, facing up, `width` across; a segment of no length adds nothing.
std::shared_ptr<const Mesh> Ribbon(const std::vector<Vec3>& points, float width) {
  auto m = std::make_shared<Mesh>();
  float half = width / 2;
  for (size_t i = 1; i < points.size(); ++i) {
    Vec3 a = points[i - 1], b = points[i];
    float dx = b.x - a.x, dz = b.z - a.z, len = std::sqrt(dx * dx + dz * dz);
    if (len < 1e-4f) continue;
    // Sideways across the segment, on the ground plane; the segment's ends a half width beyond
    // so that consecutive quads close over the corners.
    Vec3 side{-dz / len * half, 0, dx / len * half}, along{dx / len * half, 0, dz / len * half};
    Vec3 up{0, LineRenderer::kLift, 0};
    auto base = static_cast<uint32_t>(m->positions.size());
    for (Vec3 p : {a - along - side, a - along + side, b + along + side, b + along - side})
      m->positions.push_back(p + up);
    for (int k = 0; k < 4; ++k) m->normals.push_back({0, 1, 0});
    // Counter-clockwise seen from above: `side` is `along` turned a quarter to the left.
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

}  // namespace

void LineRenderer::Sync() {
  if (!ribbon_) {
    Engine& e = gameObject()->engine();
    GameObject* go = e.CreateObject(gameObject()->name + "Fita", &transform());
    go->AddComponent<MeshRenderer>();
    ribbon_ = go;
  }
  GameObject* go = ribbon_.get();
  go->layer = gameObject()->layer;
  // Points are in world space: the ribbon's object stands at the world's origin, unturned,
  // whatever its parent does.
  go->transform().SetPosition({});
  go->transform().SetRotation(Quat{});
  auto* mr = go->GetComponent<MeshRenderer>();
  mr->castShadows = false;
  mr->emissive = true;
  mr->color = color;
  bool show = positions.size() >= 2 && width > 0;
  if (show && (positions != drawn_ || width != drawnWidth_ || !(color == drawnColor_))) {
    mr->mesh = Ribbon(positions, width);
    drawn_ = positions;
    drawnWidth_ = width;
    drawnColor_ = color;
  }
  mr->SetEnabled(show);
}


void LineRenderer::LateUpdate() { Sync(); }

void LineRenderer::OnEnable() {
  if (ribbon_) Sync();
}

void LineRenderer::OnDisable() {
  if (ribbon_)
    if (auto* mr = ribbon_->GetComponent<MeshRenderer>()) mr->SetEnabled(false);
}

}  // namespace estrada
