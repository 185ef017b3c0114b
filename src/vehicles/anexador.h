#pragma once
// Keeps the AI traffic's container in the mesh batcher's roots: the container is looked up by
// name again whenever the one held is gone, as traffic may rebuild it.
#include "platform/engine/object.h"
#include "platform/world/mesh_batcher.h"

namespace estrada {

class Anexador : public Component {
 public:
  static constexpr size_t kTrafficSlot = 8;
  Ref<MeshBatcher> Otimizador;
  Ref<GameObject> TrafficHolder;

  static constexpr long long kSearchEvery = 15;  // frames between searches while there is none

  void Update() override;
  bool presentsOnly() const override { return true; }

 private:
  long long lastSearch_ = -1;
};

}  // namespace estrada
