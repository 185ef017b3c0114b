/*
 * Keeps process-wide settings and counters, starts the desktop's link opener and trims the heap.
 * OpenURL filters the address, then hands an argument list to the replaceable launcher. By default
 * that launcher spawns a child process and polls for its exit.
 */
#include "platform/engine/application.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/log.h"

extern char** environ;

namespace estrada {

bool Application::quit_requested_ = false;
int Application::targetFrameRate = -1;
int Application::collections = 0;

namespace {
bool SpawnDetached(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) return false;
  // The opener returns at once after handing the address to the browser; reap it so no
  // zombie is left, without blocking the frame for long.
  int status = 0;
  // Up to 50 polls, 2 ms apart, hold the caller for about 100 ms.
  for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(2000);
  return true;
}
}  // namespace

std::function<bool(const std::vector<std::string>&)> Application::launcher = SpawnDetached;

bool Application::OpenURL(const std::string& url) {
  bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  bool clean = url.find_first_of(std::string("\n\r\0", 3)) == std::string::npos;
  if (!web || !clean) {
    Log::Warning("OpenURL refused an address that is not http or https");
    return false;
  }
  if (!launcher || !launcher({"xdg-open", url})) {
    Log::Warning("OpenURL: could not start xdg-open");
    return false;
  }
  return true;
}

Application::CollectResult Application::GarbageCollect() {
  CollectResult r;
  struct mallinfo2 before = mallinfo2();
  // Large allocations are mapped outside the arena, so both figures are summed.
  r.heapBefore = before.arena + before.hblkhd;
  malloc_trim(0);
  struct mallinfo2 after = mallinfo2();
  r.heapAfter = after.arena + after.hblkhd;
  ++collections;
  return r;
}

}  // namespace estrada
