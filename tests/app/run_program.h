#pragma once
// Runs the game's executables from a test: the program and its arguments, no shell between.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace estrada::testing {

inline std::filesystem::path GameExe(const char* name = "estrada") {
  const char* dir = std::getenv("ESTRADA_BIN_DIR");
  return std::filesystem::path(dir ? dir : ESTRADA_BIN_DIR_DEFAULT) / name;
}

// The exit code, or -1 when it could not be started or did not exit normally.
inline int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace estrada::testing
