// The control sensitivities changed on the pause screen outlive a quit: the game is run twice
// on the same data directory, as a player would close it and start it again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/drive_scripts.h"
#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;
using estrada::testing::GameExe;
using estrada::testing::RunProgram;

const char* kToShowroom = R"(press EscolheuJogar
step 1
press EscolheuCaminhao
step 1
)";
// The first run buys the free first truck; the second finds it owned.
const char* kBuy = R"(press ModeloCargo2218/BotaoCompra1
step 1
press ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1
step 1
)";
const std::string kToDrive =
    std::string(estrada::testing::kStartOfflineDrive) + R"(press BTNSaoCristovao
step 90
)";

std::string Play(const fs::path& dir, const std::string& name, const std::string& script) {
  std::ofstream(dir / (name + ".script"))
      << kToShowroom << (name == "first" ? kBuy : "") << kToDrive << script;
  fs::path out = dir / (name + ".out");
  std::string cmd = "ESTRADA_DB_URL=http://127.0.0.1:9/ '" + GameExe().string() +
                    "' --headless --data-dir '" + (dir / "data").string() + "' --script '" +
                    (dir / (name + ".script")).string() + "' >'" + out.string() + "' 2>/dev/null";
  EXPECT_EQ(RunProgram({"sh", "-c", cmd}), 0) << name;
  std::stringstream s;
  s << std::ifstream(out).rdbuf();
  return s.str();
}

TEST(SettingsKept, SensitivitiesChangedOnThePauseScreenAreThereAfterARestart) {
  fs::path dir = fs::temp_directory_path() / ("estrada-kept-" + std::to_string(getpid()));
  fs::create_directories(dir / "data");
  EXPECT_EQ(Play(dir, "first", R"(press PauseBTN
slider UIButtonSensitivitySlider 7
slider UIButtonGravitySlider 2.5
slider gyroSensitivitySlider 4
press ResumeBTN
quit
)"),
            "");
  EXPECT_EQ(Play(dir, "second", R"(pref UIButtonSensitivity
pref UIButtonGravity
pref gyroSensitivity
slider UIButtonSensitivitySlider
quit
)"),
            "7\n2.5\n4\n7\n");
  fs::remove_all(dir);
}

}  // namespace
