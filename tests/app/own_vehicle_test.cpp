// The player's own truck through the console: bought with earned money, fitted in the workshop,
// its lamps coloured and painted, the game closed and started again on the same data; and the
// same first run in the real window, with screenshots of the showroom, the workshop's accessory
// section and the painted truck, checked by their pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/picture.h"
#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;
using estrada::testing::GameExe;
using estrada::testing::IsButtonBlue;
using estrada::testing::Picture;
using estrada::testing::RunProgram;

fs::path Scripts() {
  const char* src = std::getenv("ESTRADA_SOURCE_DIR");
  return fs::path(src ? src : ESTRADA_SOURCE_DIR_DEFAULT) / "tests" / "console" / "own_vehicle";
}

std::string Read(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

// Runs `script` on the data in `dir`, headless or in the window; its printed lines.
std::string Play(const fs::path& dir, const fs::path& script, bool window) {
  fs::path out = dir / (script.stem().string() + ".out");
  std::string run = "ESTRADA_DB_URL=http://127.0.0.1:9/ '" + GameExe().string() + "'" +
                    (window ? "" : " --headless") + " --data-dir '" + (dir / "data").string() +
                    "' --locale pt_BR --seed 1 --script '" + script.string() + "' >'" +
                    out.string() + "' 2>'" + out.string() + ".err'";
  if (window)
    run = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
          "1280x720x24' sh -c \"" + run + "\"";
  EXPECT_EQ(RunProgram({"sh", "-c", run}), 0) << script << "\n" << Read(out.string() + ".err");
  return Read(out);
}

TEST(OwnVehicle, BoughtFittedLitAndPaintedTheTruckIsAllThereAtTheNextStart) {
  fs::path dir = fs::temp_directory_path() / ("estrada-own-" + std::to_string(getpid()));
  fs::create_directories(dir / "data");
  EXPECT_EQ(Play(dir, Scripts() / "first.script", false), Read(Scripts() / "first.expected"));
  EXPECT_EQ(Play(dir, Scripts() / "second.script", false), Read(Scripts() / "second.expected"));
  fs::remove_all(dir);
}

// Counts the canvas points in a box whose colour passes `is`.
template <class F>
int Count(const Picture& p, float x0, float y0, float x1, float y1, F is) {
  int n = 0;
  for (float x = x0; x <= x1; x += 4)
    for (float y = y0; y <= y1; y += 4) n += is(p.AtCanvas(x, y)) ? 1 : 0;
  return n;
}

TEST(OwnVehicle, TheWindowShowsTheShowroomTheWorkshopAndThePaintedTruck) {
  if (RunProgram({"sh", "-c", "command -v xvfb-run >/dev/null"}) != 0) GTEST_SKIP() << "no xvfb-run";
  fs::path dir = fs::temp_directory_path() / ("estrada-own-window-" + std::to_string(getpid()));
  fs::create_directories(dir / "data");
  // The first run's script: its hauling, which only earns the money, headless; from the
  // showroom on in the window, with a screenshot after the lines that reach each screen.
  const std::pair<std::string, std::string> shots[] = {
      {"text ComprasCaminhao/ValorVeiculos", "showroom.png"},
      {"type LetreiroField RAINHA DA ESTRADA", "workshop.png"},
      {"paint", "painted.png"}};
  const std::string showroom = "# To the showroom's third truck.";
  std::istringstream in(Read(Scripts() / "first.script"));
  std::ofstream earn(dir / "earn.script"), script(dir / "window.script");
  bool inWindow = false;
  for (std::string line; std::getline(in, line);) {
    inWindow = inWindow || line == showroom;
    (inWindow ? script : earn) << line << "\n";
    for (const auto& [after, file] : shots)
      if (line == after) script << "step 20\nscreenshot " << (dir / file).string() << "\n";
  }
  ASSERT_TRUE(inWindow) << "the first script lost its line '" << showroom << "'";
  earn << "quit\n";
  earn.close();
  script.close();
  Play(dir, dir / "earn.script", false);
  Play(dir, dir / "window.script", true);

  Picture shop, workshop, painted;
  ASSERT_TRUE(shop.Load(dir / "showroom.png"));
  ASSERT_TRUE(workshop.Load(dir / "workshop.png"));
  ASSERT_TRUE(painted.Load(dir / "painted.png"));
  // The third truck itself on the stage: its yellow cab between the carousel's buttons.
  int yellow = Count(shop, 300, 200, 980, 520, [](const unsigned char* p) {
    return p[0] > 100 && p[1] > 70 && p[2] < p[1] / 2;
  });
  EXPECT_GT(yellow, 300) << "no yellow truck on the showroom's stage";
  // The accessory section's buttons at the right, the truck seen beside them.
  EXPECT_TRUE(IsButtonBlue(workshop.AtCanvas(900, 598)));
  EXPECT_GT(workshop.Variety(), 6u);
  // Painted: the body in the picked blue fills much of the paint shop's view.
  int blue = Count(painted, 100, 100, 800, 600, [](const unsigned char* p) {
    return p[2] > 120 && p[2] > 2 * p[0] && p[2] > p[1] + 40;
  });
  EXPECT_GT(blue, 800) << "no blue truck in the paint shop";
  if (std::getenv("ESTRADA_KEEP_SCREENS") == nullptr) fs::remove_all(dir);
}

}  // namespace
