/*
 * Keeps a queue whose front is the toast on screen: Tick stamps its start, drops it when its time
 * is up and starts the next one from that moment.
 */
#include "platform/services/toasts.h"

namespace estrada {

Toasts& Toasts::Instance() {
  static Toasts toasts;
  return toasts;
}

void Toasts::Show(std::string text, double seconds) {
  // Index 0 is on screen, so the oldest waiting toast at index 1 goes instead.
  if (queue_.size() >= kMaxQueued) queue_.erase(queue_.begin() + 1);
  queue_.push_back({std::move(text), seconds, -1});
  if (queue_.size() == 1) queue_.front().shownAt = now_;
}

void Toasts::Tick(double now) {
  now_ = now;
  while (!queue_.empty()) {
    Entry& e = queue_.front();
    if (e.shownAt < 0) e.shownAt = now;
    if (now < e.shownAt + e.seconds) break;
    queue_.pop_front();
    if (!queue_.empty()) queue_.front().shownAt = now;
  }
}

void Toasts::Reset() {
  queue_.clear();
  now_ = 0;
}

}  // namespace estrada
