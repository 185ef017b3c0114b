#pragma once
// Keeps the AI traffic's container in the mesh batcher's roots: the container is looked up by
// name every frame, as traffic may rebuild it.
#include "platform/engine/object.h"
#include "platform/world/mesh_batcher.h"

namespace estrada {

class Anexador : public Component {
 public:
  static constexpr size_t kTrafficSlot = 8;
  Ref<MeshBatcher> Otimizador;
  Ref<GameObject> TrafficHolder;

  void Update() override;
};

}  // namespace estrada
