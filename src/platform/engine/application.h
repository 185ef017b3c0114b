#pragma once
// Process-level services the game asks for: quitting, the frame-rate cap, opening a link in the
// desktop's browser and returning freed memory to the operating system.
#include <functional>
#include <string>
#include <vector>

namespace estrada {

class Application {
 public:
  static void Quit() { quit_requested_ = true; }
  static bool quitRequested() { return quit_requested_; }
  static void ResetQuit() { quit_requested_ = false; }

  // Frames per second the front end paces to; -1 = unpaced.
  static int targetFrameRate;

  // Opens the address with the desktop's opener (xdg-open), passed as a single argument and
  // never through a shell. Only http and https addresses are opened. Returns false when
  // refused or when the opener could not be started.
  static bool OpenURL(const std::string& url);
  // Tests replace the opener to see what would be run.
  static std::function<bool(const std::vector<std::string>& argv)> launcher;

  // A full clean-up of the heap: frees caches and hands unused heap pages back to the system.
  // Returns the bytes the allocator held before and after, as far as it reports them.
  struct CollectResult {
    size_t heapBefore = 0;
    size_t heapAfter = 0;
  };
  static CollectResult GarbageCollect();
  static int collections;

 private:
  static bool quit_requested_;
};

}  // namespace estrada
