// The game's own command line and its save data under faults, run as a player or a script would:
// bad arguments are refused with a reason, and the save data's errors reach stderr and the exit
// status even without a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;
using estrada::testing::GameExe;
using estrada::testing::RunProgram;

struct Outcome {
  int code;
  std::string err;
  std::string out;
};

std::string ReadAll(const fs::path& file) {
  std::stringstream s;
  s << std::ifstream(file).rdbuf();
  return s.str();
}

class GameFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("estrada-faults-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "quit.script") << "quit\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  // The game headless on dir/data, `args` after the usual ones, through `wrap` (a shell prefix).
  Outcome Game(const std::string& args, const std::string& wrap = "") {
    const fs::path err = dir / "stderr.txt", out = dir / "stdout.txt";
    std::string cmd = wrap + " env ESTRADA_DB_URL=http://127.0.0.1:9/ '" + GameExe().string() +
                      "' --headless --data-dir '" + (dir / "data").string() + "' " + args + " >'" +
                      out.string() + "' 2>'" + err.string() + "'";
    const int code = RunProgram({"sh", "-c", cmd});
    return Outcome{code, ReadAll(err), ReadAll(out)};
  }
  std::string Script(const std::string& name) { return "--script '" + (dir / name).string() + "'"; }
  // The game running a script of these lines.
  Outcome Lines(const std::string& lines) {
    std::ofstream(dir / "lines.script") << lines;
    return Game(Script("lines.script"));
  }

  fs::path dir;
};

TEST_F(GameFaults, ArgumentsThatCannotBeHonouredAreRefused) {
  struct Case {
    const char* what;
    std::string args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"a directory as the script", "--script '" + dir.string() + "'", 2, "is a directory"},
      {"a script that is not there", "--script '" + (dir / "none").string() + "'", 2,
       "not a readable file"},
      {"a negative seed", "--seed -1 " + Script("quit.script"), 2, "--seed takes a whole number"},
      {"a seed past 64 bits", "--seed 18446744073709551616 " + Script("quit.script"), 2,
       "--seed takes a whole number"},
      {"a seed with letters", "--seed 12x " + Script("quit.script"), 2,
       "--seed takes a whole number"},
      {"the largest seed", "--seed 18446744073709551615 " + Script("quit.script"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = Game(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST_F(GameFaults, ATeleportOutsideTheWorldIsRefusedBeforeAnythingMoves) {
  struct Case {
    const char* position;
    const char* says;
  };
  // In the menu there is no player vehicle: a position that reads gets that far, one that does
  // not is refused as a usage error first.
  const Case cases[] = {
      {"0 inf 0", "error: usage: teleport NAME X Y Z [YAW]"},
      {"0 1e300 0", "error: usage: teleport NAME X Y Z [YAW]"},
      {"0 1 -2e6", "error: usage: teleport NAME X Y Z [YAW]"},
      {"0 1 0 1e40", "error: usage: teleport NAME X Y Z [YAW]"},
      {"-1000 1.5 -655 90", "error: no player vehicle in the scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Outcome r = Lines(std::string("teleport player ") + c.position + "\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, std::string(c.says) + "\n");
  }
}

TEST_F(GameFaults, ScriptNumbersTheGameCannotHoldAreUsageErrors) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each would have reached a float or the frame counter out of its range: refused before the
  // command runs, and the script stops there.
  const Case cases[] = {
      {"wait 1e38", "error: usage: wait SECONDS"},
      {"colour 1e39 0 0", "error: usage: colour [R G B]"},
      {"drive 0 -1e39 0", "error: usage: drive THROTTLE STEER BRAKE"},
      {"fuel 1e39", "error: usage: fuel [LITRES]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Outcome r = Lines(std::string(c.line) + "\necho not reached\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, std::string(c.says) + "\n");
  }
}

TEST_F(GameFaults, ADamagedSaveIsReportedOnStderrWhenHeadless) {
  std::ofstream(dir / "data" / "prefs.sqlite") << std::string(5000, 'x');
  Outcome r = Game(Script("quit.script"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("moved to"), std::string::npos) << r.err;
}

TEST_F(GameFaults, AFinalSaveTheDiskCannotHoldGivesAFailingExit) {
  // The disk fills while the game runs: once the game has answered its first query, no file of
  // its may be written any more (with the signal that would kill it ignored, writes fail as on a
  // full disk). Buying the first truck then changes the save data, which only the quit flushes.
  std::ofstream(dir / "full.sh") << R"(set -u
cd "$1"
trap '' XFSZ
mkfifo in to err-to
# Its output goes through pipes: its own files could not take it either once the disk is full.
cat to >out &
cat err-to >err &
env ESTRADA_DB_URL=http://127.0.0.1:9/ "$2" --headless --data-dir data --script - <in >to 2>err-to &
game=$!
exec 3>in
echo scene >&3
for i in $(seq 300); do [ -s out ] && break; sleep 0.1; done
prlimit --pid "$game" --fsize=1
printf 'press EscolheuJogar\nstep 1\npress EscolheuCaminhao\nstep 1\n' >&3
printf 'press ModeloCargo2218/BotaoCompra1\nstep 1\n' >&3
printf 'press ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1\nstep 1\nquit\n' >&3
exec 3>&-
wait "$game"
code=$?
wait
exit $code
)";
  const int code = RunProgram({"sh", (dir / "full.sh").string(), dir.string(), GameExe().string()});
  std::stringstream err;
  err << std::ifstream(dir / "err").rdbuf();
  EXPECT_NE(code, 0) << err.str();
  EXPECT_NE(err.str().find("store: cannot save"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("the last changes to the save data could not be saved"),
            std::string::npos)
      << err.str();
}


// A fresh install's first nickname is drawn anew by every start, unless a seed makes the run
// repeat exactly.
TEST_F(GameFaults, FreshInstallsDrawTheirOwnNicknameUnlessSeeded) {
  std::ofstream(dir / "nick.script") << "step 2\npref nickname\nquit\n";
  auto firstNick = [&](const std::string& seed) {
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    Outcome o = Game(seed + Script("nick.script"));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out.rfind("User_", 0), 0u) << o.out;
    return o.out;
  };
  EXPECT_NE(firstNick(""), firstNick("")) << "two installs, one name (1 in 99,000 by chance)";
  EXPECT_EQ(firstNick("--seed 5 "), firstNick("--seed 5 "));
}

}  // namespace
