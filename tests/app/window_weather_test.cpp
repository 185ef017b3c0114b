// Drives at night and in the rain in the game's real window under Xvfb and checks by pixels
// what a driver needs to see: the road in the headlights, the town's lit windows, the minimap
// and the mirrors; the wet road, and the drops on the windscreen that the wipers clear.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/drive_scripts.h"
#include "app/picture.h"
#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;
using estrada::testing::Picture;
using estrada::testing::RunProgram;

// Canvas rectangles (origin bottom-left, 1280x720), clear of every HUD widget.
struct Rect {
  float x0, y0, x1, y1;
};
// Behind the truck at rest in São Cristóvão: the road beside and just ahead of its cab, where
// the beams land.
constexpr Rect kChaseRoad{482, 352, 558, 383};
// From the driver's seat: the road ahead through the windscreen, over the dashboard.
constexpr Rect kCabRoad{562, 442, 718, 473};
// A block of buildings above the road, under the ad banner.
constexpr Rect kBuildings{422, 422, 578, 618};
constexpr Rect kMinimap{1082, 492, 1258, 624};
constexpr Rect kLeftMirror{272, 568, 398, 630};

// From above (the top view): the road ahead of the truck, and the road behind its cab, where the
// sun's glint on a wet road falls.
constexpr Rect kRoadAhead{537, 482, 583, 618};
constexpr Rect kGlint{562, 152, 658, 268};
// The windscreen from the driver's seat: high in the left arm's arc, and at the right, mostly
// beyond the right arm's reach.
constexpr Rect kSwept{542, 502, 688, 608};
constexpr Rect kRightPane{742, 442, 898, 548};

double Mean(const Picture& p, Rect r) {
  return p.Mean(r.x0, r.y0, r.x1, r.y1);
}

// The share of canvas points (every 2) where `b` differs from `a` by more than a drop's worth of
// brightness: the glass's drops over the same view.
double Changed(const Picture& a, const Picture& b, Rect r) {
  int n = 0, changed = 0;
  for (float x = r.x0; x <= r.x1; x += 2)
    for (float y = r.y0; y <= r.y1; y += 2, ++n) {
      const unsigned char *p = a.AtCanvas(x, y), *q = b.AtCanvas(x, y);
      int d = (p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2]);
      if (std::abs(d) > 60) ++changed;
    }
  return n ? static_cast<double>(changed) / n : 0;
}

// Canvas points (every 2) bright enough to be a lit window at night.
int Bright(const Picture& p, Rect r) {
  int n = 0;
  for (float x = r.x0; x <= r.x1; x += 2)
    for (float y = r.y0; y <= r.y1; y += 2) {
      const unsigned char* c = p.AtCanvas(x, y);
      if (c[0] > 170 && c[1] > 130) ++n;
    }
  return n;
}

class WindowWeather : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunProgram({"sh", "-c", "command -v xvfb-run >/dev/null"}) != 0)
      GTEST_SKIP() << "no xvfb-run";
    // One directory (and one fresh save) per test.
    dir = fs::temp_directory_path() /
          ("estrada-weather-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty() && std::getenv("ESTRADA_KEEP_SCREENS") == nullptr) fs::remove_all(dir);
  }
  std::string Shot(const char* name) const { return (dir / name).string(); }
  // Starts a truck drive in São Cristóvão, then runs `rest`. Seeded: where the drops fall is
  // drawn at random.
  int Play(const std::string& rest) {
    std::ofstream(dir / "play.script") << R"(press EscolheuJogar
step 1
press EscolheuCaminhao
step 1
press ModeloCargo2218/BotaoCompra1
step 1
press ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1
step 1
)" << estrada::testing::kStartOfflineDrive
                                       << "press BTNSaoCristovao\nstep 60\n"
                                       << rest << "quit\n";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's and SDL's own allocations at exit
    return RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24",
                       estrada::testing::GameExe().string(), "--data-dir", (dir / "data").string(),
                       "--locale", "pt_BR", "--seed", "1", "--script",
                       (dir / "play.script").string()});
  }
  fs::path dir;
};

TEST_F(WindowWeather, AtTenAtNightTheHeadlightsLightTheRoadAheadAndTheTownStaysReadable) {
  ASSERT_EQ(Play("weather CÉU LIMPO\ntime 22:00\nstep 5\nscreenshot " + Shot("dark.png") +
                 "\npress AtivaBaixo\nstep 1\npress BotaoFarol\nstep 5\nscreenshot " +
                 Shot("lit.png") + "\nkey v\nstep 3\nscreenshot " + Shot("cab.png") + "\n"),
            0);
  Picture dark, lit, cab;
  ASSERT_TRUE(dark.Load(dir / "dark.png"));
  ASSERT_TRUE(lit.Load(dir / "lit.png"));
  ASSERT_TRUE(cab.Load(dir / "cab.png"));
  // The road in the beams: bright enough to drive by, and far brighter than the same road
  // with the headlights off.
  EXPECT_GE(Mean(lit, kChaseRoad), 30) << "behind the truck";
  EXPECT_GE(Mean(lit, kChaseRoad), 2.5 * Mean(dark, kChaseRoad));
  EXPECT_GE(Mean(cab, kCabRoad), 26) << "from the driver's seat";
  // Rooms lit in the buildings along the street.
  EXPECT_GT(Bright(dark, kBuildings), 150);
  // The minimap and the mirror are not left in the dark.
  EXPECT_GE(Mean(dark, kMinimap), 36);
  EXPECT_GE(Mean(dark, kLeftMirror), 25);
}

// The rain is switched on for a while and then to a cloudy sky: the drops stay on the glass and
// the road stays wet, but no rain falls across the pictures, so they compare point by point.
TEST_F(WindowWeather, RainWetsTheRoadAndTheWipersClearTheirArcsOfTheDropsOnTheGlass) {
  const std::string wipers =
      "press BotaoMais\nstep 2\npress MaisAcoes/Limpadores\nstep 1\npress BotaoMais\n";
  ASSERT_EQ(
      Play("time 12:00\nweather NUBLADO\nkey v\nstep 2\nscreenshot " + Shot("ref.png") +
           "\nkey v\nstep 2\nscreenshot " + Shot("dry.png") +
           "\nweather CHUVA FORTE\nwait 8\nweather NUBLADO\nstep 2\nscreenshot " + Shot("wet.png") +
           "\nkey v\nstep 2\nkey v\nstep 2\nscreenshot " + Shot("drops.png") + "\n" + wipers +
           "wait 0.75\n" + wipers + "wait 1\nscreenshot " + Shot("wiped.png") +
           "\nweather CHUVA FORTE\nwait 4\nweather NUBLADO\nstep 2\nscreenshot " +
           Shot("again.png") + "\n"),
      0);
  Picture ref, dry, wet, drops, wiped, again;
  for (auto [pic, name] : {std::pair{&ref, "ref.png"},
                           {&dry, "dry.png"},
                           {&wet, "wet.png"},
                           {&drops, "drops.png"},
                           {&wiped, "wiped.png"},
                           {&again, "again.png"}})
    ASSERT_TRUE(pic->Load(dir / name)) << name;
  // The soaked road: darker where it is seen from above, shining where it mirrors the sun.
  EXPECT_LT(Mean(wet, kRoadAhead), 0.88 * Mean(dry, kRoadAhead));
  EXPECT_GT(Mean(wet, kGlint), 1.3 * Mean(dry, kGlint));
  // Drops on the windscreen; one stroke of the wipers wipes its arc clean and leaves the drops
  // it never reached; the rain covers the wiped glass again (measured against the glass as
  // the wipers left it: where drops fall is drawn at random, so their share of the arc after
  // a shorter shower is not a fixed part of the first one's).
  double before = Changed(ref, drops, kSwept);
  EXPECT_GT(before, 0.05) << "no drops on the glass";
  EXPECT_LT(Changed(ref, wiped, kSwept), 0.35 * before) << "the arc was not wiped";
  EXPECT_GT(Changed(ref, wiped, kRightPane), 0.4 * Changed(ref, drops, kRightPane))
      << "drops beyond the arms' reach are gone too";
  EXPECT_GT(Changed(ref, again, kSwept), 2 * Changed(ref, wiped, kSwept))
      << "no new drops on the wiped glass";
}

}  // namespace
