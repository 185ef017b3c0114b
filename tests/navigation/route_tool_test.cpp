// Drives estrada-route through pipes, one query at a time, the way a script would.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ToolPath() {
  if (const char* bin = std::getenv("ESTRADA_BIN_DIR")) return fs::path(bin) / "estrada-route";
  // Run by hand: the test binary lives in build/tests, the tool in build/bin.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "estrada-route";
}

// A running tool with its stdin, stdout and stderr on pipes.
class Tool {
 public:
  explicit Tool(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    const std::string path = ToolPath().string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    signal(SIGPIPE, SIG_IGN);
  }
  ~Tool() {
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) close(stdout_);
    if (stderr_ >= 0) close(stderr_);
  }

  bool started() const { return pid_ > 0; }

  void Send(const std::string& line) {
    const std::string s = line + "\n";
    ASSERT_EQ(write(stdin_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }

  // The next stdout line, or nothing if none comes within a few seconds or the tool ended.
  std::optional<std::string> ReadLine() {
    for (;;) {
      const size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{stdout_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return std::nullopt;
      char chunk[512];
      const ssize_t n = read(stdout_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, n);
    }
  }

  // Closes stdin, waits for the exit and returns the exit code; `err` gets all of stderr.
  int Finish(std::string& err) {
    close(stdin_);
    stdin_ = -1;
    char chunk[512];
    for (ssize_t n; (n = read(stderr_, chunk, sizeof chunk)) > 0;) err.append(chunk, n);
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  int stdin_ = -1, stdout_ = -1, stderr_ = -1;
  std::string buffer_;
};

class RouteTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("estrada-route-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // The diamond 0 -> {1, 2} -> 3 in metres along x and z.
    std::ofstream(dir_ / "graph.json") << R"([
      {"position": [0, 0, 0], "weight": 0, "neighbours": [1, 2]},
      {"position": [1, 0, 1], "weight": 0, "neighbours": [3]},
      {"position": [1, 0, -1], "weight": 0, "neighbours": [3]},
      {"position": [2, 0, 0], "weight": 0, "neighbours": []}
    ])";
    std::ofstream(dir_ / "bad.json")
        << R"([{"position": [0, 0, 0], "weight": 0, "neighbours": [4]}])";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Graph(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(RouteTool, AnswersEachQueryAtOnceAndKeepsTheRouteWhenUnreachable) {
  for (const char* flag : {"", "--reference"}) {
    SCOPED_TRACE(flag);
    std::vector<std::string> args{Graph("graph.json")};
    if (*flag) args.insert(args.begin(), flag);
    Tool tool(args);
    ASSERT_TRUE(tool.started());
    struct Exchange {
      const char* query;
      std::optional<std::string> answer;  // nothing on stdout for a malformed line
    };
    const Exchange script[] = {
        {"2 0 0 0 0 0", ""},  // unreachable before any route: the empty route
        {"0.1 0 0.1   1.9 0 0", "0 1 3"},
        {"2 0 0 0 0 0", "0 1 3"},  // unreachable: the previous route again
        {"1 0 -1 1 5 -1", "2"},    // start and destination share the nearest node
        {"1 2 3", std::nullopt},
        {"1 2 3 4 5 6 7", std::nullopt},
        {"1 2 3 4 5 nan", std::nullopt},
        {"0 0 0 2 0 0", "0 1 3"},
    };
    for (const Exchange& e : script) {
      tool.Send(e.query);
      if (e.answer) {
        EXPECT_EQ(tool.ReadLine(), e.answer) << e.query;
      }
    }
    std::string err;
    EXPECT_EQ(tool.Finish(err), 1);
    EXPECT_NE(err.find("error: line 5: expected 6 numbers, got 3"), std::string::npos) << err;
    EXPECT_NE(err.find("error: line 6: more than 6 values"), std::string::npos) << err;
    EXPECT_NE(err.find("error: line 7: not a finite number: nan"), std::string::npos) << err;
  }
}

TEST_F(RouteTool, ExitCodesForGoodRunsBadGraphsAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  const Case cases[] = {
      {{Graph("graph.json")}, 0, ""},
      {{Graph("bad.json")}, 1, "error: graph: node 0: neighbour 4 is outside the graph"},
      {{Graph("missing.json")}, 1, "error: graph: cannot open"},
      {{}, 2, "usage: estrada-route"},
      {{"--frobnicate", Graph("graph.json")}, 2, "error: unknown option --frobnicate"},
  };
  for (const Case& c : cases) {
    Tool tool(c.args);
    ASSERT_TRUE(tool.started());
    if (c.code == 0) {
      tool.Send("0 0 0 2 0 0");
      EXPECT_EQ(tool.ReadLine(), "0 1 3");
    }
    std::string err;
    EXPECT_EQ(tool.Finish(err), c.code) << err;
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
  }
}

}  // namespace
