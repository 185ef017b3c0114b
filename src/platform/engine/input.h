#pragma once
// Keyboard and pointer state for the current frame. The front end (or the console) queues
// events; the engine applies them at the start of the next frame, so "went down this frame"
// holds for exactly one frame.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace estrada {

class Input {
 public:
  // Keys are named by their lower-case label: "e", "t", "space", "escape", "left", "w" ...
  bool GetKeyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
  bool GetKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
  bool GetKeyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }

  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return pointer_held_; }

  // Queued for the next frame.
  void QueueKeyDown(std::string key) { pending_.push_back({std::move(key), true}); }
  void QueueKeyUp(std::string key) { pending_.push_back({std::move(key), false}); }
  // A tap: down next frame, up the frame after.
  void QueueKeyTap(std::string key) {
    QueueKeyDown(key);
    tap_release_.push_back(std::move(key));
  }
  void SetPointer(Vec2 p, bool held) {
    pointer_ = p;
    pointer_held_ = held;
  }

  // Engine only: start of frame.
  void BeginFrame();

 private:
  struct Pending {
    std::string key;
    bool down;
  };
  std::set<std::string> down_, held_, up_;
  std::vector<Pending> pending_;
  std::vector<std::string> tap_release_, release_next_;
  Vec2 pointer_{};
  bool pointer_held_ = false;
};

}  // namespace estrada
