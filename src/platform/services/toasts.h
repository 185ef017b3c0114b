#pragma once
// Short messages over everything else, one at a time in the order they were asked for, each for
// its own number of seconds of the unscaled clock. The ad overlay draws the current one.
#include <deque>
#include <string>

namespace estrada {

class Toasts {
 public:
  static Toasts& Instance();

  void Show(std::string text, double seconds);
  // The toast on screen, or nullptr.
  const std::string* Current() const { return queue_.empty() ? nullptr : &queue_.front().text; }
  size_t Pending() const { return queue_.size(); }
  // Once a frame with the unscaled clock.
  void Tick(double now);
  void Reset();

  // More than this many waiting and the oldest waiting one is dropped: a caller in a loop
  // cannot keep the screen busy for minutes.
  static constexpr size_t kMaxQueued = 8;

 private:
  struct Entry {
    std::string text;
    double seconds = 0;
    double shownAt = -1;  // -1: not on screen yet
  };
  std::deque<Entry> queue_;
  double now_ = 0;
};

}  // namespace estrada
