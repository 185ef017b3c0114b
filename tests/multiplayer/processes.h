#pragma once
// Child processes for the multi-process tests: the dedicated server with its log in a file, and
// headless games whose automation console is driven through pipes, one command at a time.
// Every child is killed when its handle goes, so a failed assertion never leaves one behind.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace estrada::mptest {

inline std::string BinDir() {
  const char* dir = std::getenv("ESTRADA_BIN_DIR");
  return dir ? dir : ESTRADA_BIN_DIR_DEFAULT;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Child {
 public:
  // Starts `exe` with `args`; stderr goes to `errPath`. With `piped`, stdin and stdout are
  // pipes to this process. `env` entries ("K=V") are added to this process's environment.
  Child(const std::string& exe, const std::vector<std::string>& args, const std::string& errPath,
        bool piped, const std::vector<std::string>& env = {}) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (piped && (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (piped) {
      posix_spawn_file_actions_adddup2(&fa, in[0], 0);
      posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argStore{exe};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    if (piped) {
      close(in[0]);
      close(out[1]);
      toChild_ = in[1];
      fromChild_ = out[0];
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (toChild_ >= 0) close(toChild_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fromChild_ >= 0) close(fromChild_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The exit code once it has ended (128 + signal when killed), else nothing.
  std::optional<int> Exited() {
    if (pid_ <= 0) return exitCode_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
  }
  // Waits up to `seconds` for the end; the exit code or nothing.
  std::optional<int> WaitExit(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (auto code = Exited()) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Exited();
  }

  bool WriteLine(const std::string& line) {
    std::string s = line + "\n";
    size_t at = 0;
    while (at < s.size()) {
      ssize_t n = write(toChild_, s.data() + at, s.size() - at);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }
  // The next line of the child's stdout; nothing at its end or after `seconds`.
  std::optional<std::string> ReadLine(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{fromChild_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      ssize_t n = read(fromChild_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  int toChild_ = -1, fromChild_ = -1;
  std::string buffer_;
};

// A headless game on its own data directory, driven through its console.
class Game {
 public:
  // Each game its own seed, so that a run repeats (the traffic on the roads among the rest) and
  // the players' first nicknames differ.
  Game(const std::string& dataDir, const std::string& name, int seed)
      : name_(name),
        errPath_(dataDir + "/stderr.log"),
        child_(BinDir() + "/estrada",
               {"--headless", "--data-dir", dataDir, "--seed", std::to_string(seed), "--script",
                "-"},
               errPath_, true, {"ESTRADA_DB_URL=http://127.0.0.1:9/"}) {}

  bool started() const { return child_.started(); }
  Child& process() { return child_; }
  const std::string& name() const { return name_; }
  std::string Stderr() const { return ReadFile(errPath_); }

  // Runs one command and returns the lines it printed. A line starting "error:", a console that
  // ended or one that did not answer in time makes `ok` false, with `problem` saying why.
  std::vector<std::string> Do(const std::string& command) {
    std::vector<std::string> lines;
    if (!ok) return lines;
    static const std::string kMark = "--done--";
    if (!child_.WriteLine(command) || !child_.WriteLine("echo " + kMark)) {
      return Fail(command, "the console is gone"), lines;
    }
    for (;;) {
      auto line = child_.ReadLine(30);
      if (!line) return Fail(command, "no answer"), lines;
      if (*line == kMark) break;
      if (line->rfind("error:", 0) == 0) return Fail(command, *line), lines;
      lines.push_back(*line);
    }
    return lines;
  }
  // A query of one line ("" when it failed).
  std::string Ask(const std::string& command) {
    auto lines = Do(command);
    if (lines.size() != 1) {
      if (ok) Fail(command, std::to_string(lines.size()) + " lines");
      return "";
    }
    return lines[0];
  }

  bool ok = true;
  std::string problem;

 private:
  void Fail(const std::string& command, const std::string& why) {
    ok = false;
    problem = name_ + ": '" + command + "': " + why;
  }

  std::string name_;
  std::string errPath_;
  Child child_;
};

}  // namespace estrada::mptest
