/*
 * Applies the queued key events to the held set once a frame, noting in the down and up sets only
 * real changes.
 */
#include "platform/engine/input.h"

namespace estrada {

void Input::BeginFrame() {
  down_.clear();
  up_.clear();
  for (auto& k : release_next_) {
    if (held_.erase(k)) up_.insert(k);
  }
  release_next_.clear();
  for (auto& p : pending_) {
    if (p.down) {
      if (held_.insert(p.key).second) down_.insert(p.key);
    } else if (held_.erase(p.key)) {
      up_.insert(p.key);
    }
  }
  pending_.clear();
  // Runs last, so a tap pressed in this call is released by the next.
  release_next_.swap(tap_release_);
}

}  // namespace estrada
