#pragma once
// Draw-call batching: the static renderers under each target root that share a mesh, colour and
// texture are drawn as one instanced batch. The front end asks for the batches once a frame;
// roots whose object is gone or inactive are left out.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class MeshBatcher : public Component {
 public:
  static constexpr size_t kTargetRoots = 12;
  // Fixed slots, so systems can own one each (the traffic's container sits at index 8).
  std::vector<Ref<GameObject>> targetRoots = std::vector<Ref<GameObject>>(kTargetRoots);

  struct Batch {
    std::shared_ptr<const Mesh> mesh;
    Color color;
    std::string texture;
    std::vector<MeshRenderer*> renderers;
  };
  std::vector<Batch> Batches() const;
};

}  // namespace estrada
