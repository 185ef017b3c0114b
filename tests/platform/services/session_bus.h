#pragma once
// A session bus of a test's own: dbus-daemon with the session configuration, started in the
// background, its address and pid read from what it prints, stopped when this goes. The address
// is empty when no daemon could be started (the package missing).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace estrada::testing {

class SessionBusDaemon {
 public:
  SessionBusDaemon() {
    // Its notes (about fd limits it may not raise) are not the test's.
    FILE* p = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!p) return;
    char line[512];
    if (fgets(line, sizeof line, p)) address_ = Trim(line);
    if (fgets(line, sizeof line, p)) pid_ = std::atoi(line);
    pclose(p);
    if (address_.rfind("unix:", 0) != 0) address_.clear();
  }
  ~SessionBusDaemon() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  SessionBusDaemon(const SessionBusDaemon&) = delete;
  SessionBusDaemon& operator=(const SessionBusDaemon&) = delete;
  const std::string& address() const { return address_; }

 private:
  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  std::string address_;
  int pid_ = 0;
};

}  // namespace estrada::testing
