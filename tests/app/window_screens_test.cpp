// Plays the game in its window under Xvfb through a console script, saves a screenshot of each
// main screen and checks by pixels that each shows what it should.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/picture.h"
#include "app/run_program.h"

namespace {

using estrada::testing::RunProgram;

namespace fs = std::filesystem;

using estrada::testing::IsButtonBlue;
using estrada::testing::Picture;

fs::path Exe() { return estrada::testing::GameExe(); }

TEST(WindowScreens, EachMainScreenShowsItsWidgets) {
  if (RunProgram({"sh", "-c", "command -v xvfb-run >/dev/null"}) != 0) GTEST_SKIP() << "no xvfb-run";
  fs::path dir = fs::temp_directory_path() / ("estrada-window-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "play.script") << R"(screenshot )" << (dir / "menu.png").string() << R"(
press EscolheuJogar
step 2
press EscolheuCaminhao
step 2
screenshot )" << (dir / "dealership.png").string() << R"(
press ModeloCargo2218/BotaoCompra1
step 1
press ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1
step 2
press ModeloCargo2218/BotaoComecar1
step 2
press EscolheuCargo2218/ObjAtual/EscolheuOffline
step 2
press EscolheuCargo2218/OBJAtivaOffline/BotaoJogarOffline
step 3
screenshot )" << (dir / "spawn.png").string() << R"(
press BTNSaoCristovao
step 60
drive 1 0 0
wait 3
screenshot )" << (dir / "driving.png").string() << R"(
drive 0 0 1
wait 1.3
drive 0 0 0
wait 1
press GPS
step 20
screenshot )" << (dir / "map.png").string() << R"(
press VoltarGPS
step 2
time 22:00
weather CÉU LIMPO
wait 1
screenshot )" << (dir / "night.png").string() << R"(
time 12:00
teleport player -1000 1.5 -676 180
keydown space
wait 2
press VerFretesPorto
step 2
screenshot )" << (dir / "board.png").string() << R"(
press PortoParaFazenda
wait 2
press GPS
step 3
screenshot )" << (dir / "maproute.png").string() << R"(
quit
)";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's and SDL's own allocations at exit
  // The seed a start without one used to take, so that these pictures keep their traffic.
  int rc = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", Exe().string(), "--data-dir",
                (dir / "data").string(), "--locale", "pt_BR", "--seed", "28555916620162145", "--script",
                (dir / "play.script").string()});
  ASSERT_EQ(rc, 0);

  struct Check {
    const char* file;
    float x, y;  // a point inside a button, clear of its label, in the canvas
    const char* what;
  };
  const Check checks[] = {
      {"menu.png", 480, 420, "JOGAR"},
      {"dealership.png", 500, 60, "COMPRAR under the first truck"},
      {"spawn.png", 138, 440, "CASA on the start-point choice"},
      {"driving.png", 20, 500, "PAUSA on the HUD"},
      {"map.png", 1108, 670, "VOLTAR on the map"},
  };
  for (const Check& c : checks) {
    Picture pic;
    ASSERT_TRUE(pic.Load(dir / c.file)) << c.file;
    EXPECT_EQ(pic.w, 1280) << c.file;
    EXPECT_GT(pic.Variety(), 3u) << c.file << " is blank";
    const unsigned char* p = pic.AtCanvas(c.x, c.y);
    EXPECT_TRUE(IsButtonBlue(p)) << c.file << ": " << c.what << " reads " << int(p[0]) << ","
                                 << int(p[1]) << "," << int(p[2]);
  }
  // The showroom shows the first truck itself, red, on its stage between the carousel buttons.
  Picture shop;
  ASSERT_TRUE(shop.Load(dir / "dealership.png"));
  int red = 0;
  for (float x = 300; x <= 980; x += 4)
    for (float y = 200; y <= 520; y += 4) {
      const unsigned char* p = shop.AtCanvas(x, y);
      if (p[0] > 80 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) ++red;
    }
  EXPECT_GT(red, 400) << "no red truck on the showroom's stage";
  // The map looks down on the town: ground green and road grey both fill much of it.
  Picture map;
  ASSERT_TRUE(map.Load(dir / "map.png"));
  int green = 0, grey = 0;
  for (int y = 0; y < map.h; y += 8)
    for (int x = 0; x < map.w; x += 8) {
      const unsigned char* p = &map.rgb[(static_cast<size_t>(y) * map.w + x) * 3];
      if (p[1] > p[0] + 20 && p[1] > p[2] + 20) ++green;
      if (std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 12 && p[0] < 110) ++grey;
    }
  EXPECT_GT(green, 1000);
  EXPECT_GT(grey, 100);
  // The map is a screen of its own: where the driving HUD's MENU, LEVE, CHAT and PAUSA stand,
  // the map shows, not their buttons (each of them is button blue on the driving picture).
  Picture driving;
  ASSERT_TRUE(driving.Load(dir / "driving.png"));
  for (auto [x, y] : {std::pair{40.0f, 690.0f}, {200, 690}, {340, 690}, {60, 500}}) {
    EXPECT_TRUE(IsButtonBlue(driving.AtCanvas(x, y))) << "no HUD button at " << x << "," << y;
    EXPECT_FALSE(IsButtonBlue(map.AtCanvas(x, y))) << "HUD at " << x << "," << y << " shows through the map";
  }
  // The driving HUD's dashboard: its dark panel, the fuel gauge's amber fill (a full tank).
  const unsigned char* panel = driving.AtCanvas(600, 20);
  EXPECT_LT(panel[0] + panel[1] + panel[2], 120) << "no dashboard panel";
  const unsigned char* fuel = driving.AtCanvas(760, 60);
  EXPECT_TRUE(fuel[0] > 180 && fuel[1] > 110 && fuel[1] < 210 && fuel[2] < 90)
      << "fuel gauge reads " << int(fuel[0]) << "," << int(fuel[1]) << "," << int(fuel[2]);
  // A job accepted, the map draws its route: a ribbon of the route's blue from the vehicle on.
  Picture rota;
  ASSERT_TRUE(rota.Load(dir / "maproute.png"));
  int route = 0;
  for (int y = 0; y < rota.h; y += 2)
    for (int x = 0; x < rota.w; x += 2) {
      const unsigned char* p = &rota.rgb[(static_cast<size_t>(y) * rota.w + x) * 3];
      if (std::abs(p[0] - 51) < 30 && std::abs(p[1] - 153) < 35 && p[2] > 215) ++route;
    }
  EXPECT_GT(route, 300) << "no route on the map";
  // Night falls: the sky above the road is far darker than in the day's driving picture.
  Picture day, night;
  ASSERT_TRUE(day.Load(dir / "driving.png"));
  ASSERT_TRUE(night.Load(dir / "night.png"));
  auto skyLight = [](const Picture& p) {
    long sum = 0, n = 0;
    for (float x = 560; x <= 720; x += 20)
      for (float y = 520; y <= 560; y += 10, ++n) {
        const unsigned char* c = p.AtCanvas(x, y);
        sum += c[0] + c[1] + c[2];
      }
    return sum / n;
  };
  EXPECT_LT(skyLight(night) * 3, skyLight(day)) << skyLight(night) << " vs " << skyLight(day);
  if (std::getenv("ESTRADA_KEEP_SCREENS") == nullptr) fs::remove_all(dir);
}

}  // namespace
