#pragma once
// A flip-book: cycles a mesh renderer's texture through a list of frames at a frame rate (the
// rain running down a windscreen).
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class TextureVideo : public Component {
 public:
  std::vector<std::string> frames;  // texture names
  float framesPerSecond = 12;

  void Update() override {
    auto* mr = GetComponent<MeshRenderer>();
    if (!mr || frames.empty() || framesPerSecond <= 0) return;
    double t = gameObject()->engine().time().time;
    size_t i = static_cast<size_t>(t * framesPerSecond) % frames.size();
    mr->texture = frames[i];
  }
};

}  // namespace estrada
