/*
 * Groups enabled renderers that have a mesh by a linear search over the batches so far, kept in
 * the order first met.
 */
#include "platform/world/mesh_batcher.h"

namespace estrada {

std::vector<MeshBatcher::Batch> MeshBatcher::Batches() const {
  std::vector<Batch> out;
  std::vector<MeshRenderer*> found;
  for (const Ref<GameObject>& root : targetRoots) {
    GameObject* go = root.get();
    if (!go || !go->activeInHierarchy()) continue;
    found.clear();
    go->GetComponentsInChildren<MeshRenderer>(found);
    for (MeshRenderer* r : found) {
      if (!r->enabled() || !r->mesh) continue;
      Batch* into = nullptr;
      // Meshes match by address, so equal shapes built twice stay in separate batches.
      for (Batch& b : out)
        if (b.mesh == r->mesh && b.color == r->color && b.texture == r->texture) into = &b;
      if (!into) {
        out.push_back({r->mesh, r->color, r->texture, {}});
        // Valid only until the next push_back, which may move the batches.
        into = &out.back();
      }
      into->renderers.push_back(r);
    }
  }
  return out;
}

}  // namespace estrada
