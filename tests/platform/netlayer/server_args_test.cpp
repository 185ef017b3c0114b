/*
 * Tests the dedicated server's port argument at two levels. The first test calls ChooseServerPort
 * directly and compares its outcome, port and log lines with a table. The others start the real
 * estrada-server binary through ServerProcess, which sends the child's standard error to a file,
 * and they follow its progress by polling that file and its exit status. One connects a client
 * over loopback and then stops the server with SIGTERM; the other expects an early exit when no
 * port can be read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/server/server_args.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_fixture.h"

extern char** environ;

namespace estrada {
namespace {

// The port is whatever follows "-port" in the first argument that starts so; later arguments are
// not even logged, as the 7001 and 7002 case shows. Zero and 65535 are accepted, while 70000,
// letters, a minus sign, a leading space or nothing at all give BadPort with port 0. A bare "7001"
// does not count as a port argument.
TEST(ServerPortArgument, reads_the_first_port_argument_and_logs_each_step) {
  using O = ServerPortChoice::Outcome;
  struct Case {
    std::vector<std::string> args;
    O outcome;
    uint16_t port;
    std::vector<std::string> log;  // the info lines, in order
  };
  const Case cases[] = {
      {{"-batchmode", "-port7007"},
       O::Port,
       7007,
       {"ARG 1: -batchmode", "ARG 2: -port7007", "Curto: 7007", "Nova porta: 7007"}},
      {{"-port7001", "-port7002"},
       O::Port,
       7001,
       {"ARG 1: -port7001", "Curto: 7001", "Nova porta: 7001"}},
      {{"-port0"}, O::Port, 0, {"ARG 1: -port0", "Curto: 0", "Nova porta: 0"}},
      {{"-port65535"}, O::Port, 65535, {"ARG 1: -port65535", "Curto: 65535", "Nova porta: 65535"}},
      {{"-port70000"}, O::BadPort, 0, {"ARG 1: -port70000", "Curto: 70000"}},
      {{"-portabc"}, O::BadPort, 0, {"ARG 1: -portabc", "Curto: abc"}},
      {{"-port"}, O::BadPort, 0, {"ARG 1: -port", "Curto: "}},
      {{"-port-7"}, O::BadPort, 0, {"ARG 1: -port-7", "Curto: -7"}},
      {{"-port 7001"}, O::BadPort, 0, {"ARG 1: -port 7001", "Curto:  7001"}},
      {{}, O::NoPortArgument, 0, {}},
      {{"-batchmode", "7001"}, O::NoPortArgument, 0, {"ARG 1: -batchmode", "ARG 2: 7001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
    // Empties the log of earlier lines, so that the second TakeNew returns just what this case
    // wrote.
    Logger::Instance().TakeNew();
    ServerPortChoice got = ChooseServerPort(c.args);
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(got.port, c.port);
    std::vector<std::string> info;
    bool error = false;
    for (auto& l : Logger::Instance().TakeNew()) {
      if (l.level == LogLevel::Info) info.push_back(l.text);
      error |= l.level == LogLevel::Error;
    }
    EXPECT_EQ(info, c.log);
    EXPECT_EQ(error, c.outcome == O::BadPort);
  }
}

// Starts estrada-server with one argument, its log going to a file.
struct ServerProcess {
  // Above zero while there is a child still to be reaped; -1 when the spawn failed or Wait has
  // collected it.
  pid_t pid = -1;
  std::string logPath;
  explicit ServerProcess(const std::vector<std::string>& args) {
    const char* dir = std::getenv("ESTRADA_BIN_DIR");
    std::string exe = std::string(dir ? dir : ESTRADA_BIN_DIR_DEFAULT) + "/estrada-server";
    // The pid is the test's own, so servers started one after another here share a path, and
    // O_TRUNC below clears the previous server's lines.
    logPath = ::testing::TempDir() + "estrada-server-" + std::to_string(getpid()) + ".log";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Descriptor 2 is standard error in the child.
    posix_spawn_file_actions_addopen(&fa, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{exe.data()};
    // argv needs writable char pointers, and args is const. The copy is complete before its
    // pointers are taken and lives until posix_spawn returns.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  std::string Log() const {
    std::ifstream in(logPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Up to 20 s: the server builds the whole driving scene before it listens, which takes
  // seconds on a sanitizer build when the machine is busy with other tests.
  bool WaitForLog(const std::string& text) const {
    for (int i = 0; i < 800; ++i) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  // The exit code, or -1 if it did not end within a few seconds.
  int Wait() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        // Once reaped, the pid may be reused by the system, so it is forgotten here and the
        // destructor cannot kill a stranger.
        pid = -1;
        // A death by signal is reported the way shells do it: SIGKILL, 9, gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
  }
  // A test that fails halfway must not leave a server running. The blocking waitpid after SIGKILL
  // also clears the zombie.
  ~ServerProcess() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST(DedicatedServer, serves_a_client_on_the_port_of_its_argument_and_stops_on_sigterm) {
  // Spreads parallel test processes over ports 27000 to 27999: pid 12345 gives 27345.
  const uint16_t port = static_cast<uint16_t>(27000 + getpid() % 1000);
  ServerProcess server({"-port" + std::to_string(port)});
  ASSERT_GT(server.pid, 0);
  // The client starts only after this line appears, since before it there may be nothing to
  // connect to.
  ASSERT_TRUE(server.WaitForLog("network server listening")) << server.Log();
  const std::string log = server.Log();
  EXPECT_NE(log.find("Curto: " + std::to_string(port)), std::string::npos);
  EXPECT_NE(log.find("Nova porta: " + std::to_string(port)), std::string::npos);

  nettest::Peer client;
  client.nm->networkAddress = "127.0.0.1";
  client.nm->networkTransport->port = port;
  ASSERT_TRUE(client.nm->StartClient());
  bool connected = false;
  // Bounded by wall time, not by a count of frames: a loaded machine (sanitizers, a parallel
  // test run) can take seconds to schedule a freshly started server.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!connected && std::chrono::steady_clock::now() < deadline) {
    nettest::RunFrames({&client}, 1);
    connected = client.nm->clientConnected();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(connected) << server.Log();
  // Connection 0 belongs to a host's own client, so a remote one gets 1 or more.
  EXPECT_GE(client.nm->clientConnectionId(), 1);
  client.nm->StopClient();

  kill(server.pid, SIGTERM);
  // Zero shows that the server handled the signal and left by itself; killed by SIGTERM it would
  // give 128 + 15 = 143.
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_NE(server.Log().find("server stopping"), std::string::npos);
}

TEST(DedicatedServer, starts_nothing_without_a_readable_port) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-port70000"}, {"-portabc"}, {}}) {
    ServerProcess server(args);
    ASSERT_GT(server.pid, 0);
    // Exit code 2 covers both an unreadable port and no port argument. Waiting for the exit first
    // also means the log read next is complete.
    EXPECT_EQ(server.Wait(), 2);
    EXPECT_EQ(server.Log().find("network server"), std::string::npos) << server.Log();
  }
}

}  // namespace
}  // namespace estrada
