// The cab view in the real window under Xvfb: the road through the windscreen, the lit
// instrument cluster over the dashboard, and the steering wheel turning as the truck steers,
// checked by the screenshots' pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/drive_scripts.h"
#include "app/picture.h"
#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;
using estrada::testing::Picture;
using estrada::testing::RunProgram;

// Pixels of a canvas rectangle (x0..x1, y0..y1, origin bottom-left) that pass `test`.
int Count(const Picture& p, float x0, float x1, float y0, float y1,
          const std::function<bool(const unsigned char*)>& test) {
  int n = 0;
  for (float x = x0; x <= x1; x += 2)
    for (float y = y0; y <= y1; y += 2)
      if (test(p.AtCanvas(x, y))) ++n;
  return n;
}

bool Grey(const unsigned char* c) {  // asphalt: no colour to speak of, neither black nor white
  return std::abs(c[0] - c[1]) < 14 && std::abs(c[1] - c[2]) < 18 && c[0] > 45 && c[0] < 170;
}
bool Mark(const unsigned char* c) {
  return c[0] > 190 && c[1] > 190 && c[2] > 180;
}
bool Needle(const unsigned char* c) {
  return c[0] > 180 && c[1] > 50 && c[1] < 150 && c[2] < 90;
}
bool GearLit(const unsigned char* c) {
  return c[1] > 180 && c[0] < 160 && c[2] < 170;
}
bool RimMark(const unsigned char* c) {  // the pale band at the top of the steering wheel's rim
  return c[0] > 120 && c[1] > 100 && c[2] < c[0] - 30 && c[0] - c[2] < 140;
}

TEST(WindowScreens, TheCabViewShowsTheRoadTheGaugesAndAWheelThatTurns) {
  if (RunProgram({"sh", "-c", "command -v xvfb-run >/dev/null"}) != 0)
    GTEST_SKIP() << "no xvfb-run";
  fs::path dir = fs::temp_directory_path() / ("estrada-cab-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "cab.script") << R"(press EscolheuJogar
step 2
press EscolheuCaminhao
step 2
press ModeloCargo2218/BotaoCompra1
step 1
press ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1
step 2
)" << estrada::testing::kStartOfflineDrive << R"(press BTNSaoCristovao
step 60
weather CÉU LIMPO
time 12:00
press BotaoMais
step 1
press BotaoRegCamIntVolante
step 1
press BotaoMais
step 5
screenshot )" << (dir / "cab.png").string()
                                    << R"(
drive 0 0.15 0
wait 1.5
screenshot )" << (dir / "cab_turned.png").string()
                                    << R"(
quit
)";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's and SDL's own allocations at exit
  int rc = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24",
                       estrada::testing::GameExe().string(), "--data-dir", (dir / "data").string(),
                       "--locale", "pt_BR", "--seed", "1", "--script",
                       (dir / "cab.script").string()});
  ASSERT_EQ(rc, 0);
  Picture cab, turned;
  ASSERT_TRUE(cab.Load(dir / "cab.png"));
  ASSERT_TRUE(turned.Load(dir / "cab_turned.png"));
  ASSERT_EQ(cab.w, 1280);

  // The road straight ahead through the windscreen, over the dashboard.
  EXPECT_GT(Count(cab, 580, 700, 420, 480, Grey), 600) << "no road through the windscreen";
  // The cluster below it: pale dial marks, orange needles, the green gear letter.
  EXPECT_GT(Count(cab, 420, 860, 200, 320, Mark), 30) << "no dial marks";
  EXPECT_GT(Count(cab, 420, 860, 200, 320, Needle), 15) << "no needles";
  EXPECT_GT(Count(cab, 600, 680, 230, 300, GearLit), 10) << "no gear letter";
  // The steering wheel under the cluster: its rim's mark at the top with the wheels straight,
  // gone from there once the wheel is turned, and the picture of the wheel changed.
  int straight = Count(cab, 590, 690, 140, 230, RimMark);
  int afterTurn = Count(turned, 590, 690, 140, 230, RimMark);
  EXPECT_GT(straight, 40) << "no steering wheel under the cluster";
  EXPECT_LT(afterTurn * 3, straight) << "the wheel's mark stayed at the top while steering";
  int changed = 0;
  for (float x = 420; x <= 860; x += 2)
    for (float y = 110; y <= 200; y += 2) {
      const unsigned char *a = cab.AtCanvas(x, y), *b = turned.AtCanvas(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++changed;
    }
  EXPECT_GT(changed, 200) << "the steering wheel did not turn";
  if (std::getenv("ESTRADA_KEEP_SCREENS") == nullptr) fs::remove_all(dir);
}

}  // namespace
