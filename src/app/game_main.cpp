// estrada: the game. `--headless --script FILE|-` runs the automation console without a window.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <string>

#include "app/console.h"
#ifdef ESTRADA_HAS_WINDOW
#include "platform/render/front_end.h"
#include "platform/world/graphics_settings.h"
#endif
#include "core/game_config.h"
#include "flow/game_services.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/locale/currency.h"
#include "platform/services/ads_service.h"
#include "platform/services/notifications.h"
#include "platform/store/store.h"
#include "platform/web/web.h"
#include "platform/world/audio_source.h"
#include "scenes/authoring/scenes.h"
#include "scenes/authoring/vehicle_templates.h"

using namespace estrada;

namespace {

struct Options {
  bool headless = false;
  std::string dataDir, locale, script, screenshot;
  long long afterFrames = 30;
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool hasSeed = false;
  uint64_t seed = 0;
};

void Usage() {
  std::fprintf(stderr,
               "usage: estrada [--headless] [--data-dir DIR] [--locale NAME] [--seed N] "
               "[--script FILE|-]\n"
               "               [--width W] [--height H] [--fullscreen] "
               "[--screenshot FILE.png [--after-frames N]]\n");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--locale") {
      if (!value(o.locale)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
      std::error_code ec;
      if (o.script != "-" && !std::filesystem::is_regular_file(o.script, ec)) {
        // An ifstream opens a directory without complaint and then reads nothing.
        std::fprintf(stderr, "estrada: the script '%s' is %s\n", o.script.c_str(),
                     std::filesystem::is_directory(o.script, ec) ? "a directory, not a file"
                                                                 : "not a readable file");
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--after-frames" || a == "--width" || a == "--height") {
      std::string s;
      if (!value(s)) return false;
      char* end = nullptr;
      long long v = std::strtoll(s.c_str(), &end, 10);
      if (s.empty() || *end || v <= 0 || v > 100000) return false;
      if (a == "--after-frames") o.afterFrames = v;
      if (a == "--width") o.width = static_cast<int>(v);
      if (a == "--height") o.height = static_cast<int>(v);
    } else if (a == "--seed") {
      std::string s;
      if (!value(s)) return false;
      // Digits only: strtoull would take "-1" as its negation and clamp what overflows.
      auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), o.seed);
      if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) {
        std::fprintf(stderr, "estrada: --seed takes a whole number from 0 to %llu, not '%s'\n",
                     static_cast<unsigned long long>(std::numeric_limits<uint64_t>::max()),
                     s.c_str());
        return false;
      }
      o.hasSeed = true;
    } else {
      std::fprintf(stderr, "estrada: unknown argument '%s'\n", a.c_str());
      return false;
    }
  }
  return true;
}

// The last flush of the save data. A failure (a full disk) has already been written to stderr by
// the store; the exit status says it too, so a quit that lost changes is not a success.
bool SaveOnQuit() {
  if (Prefs().OnQuit()) return true;
  std::fprintf(stderr, "estrada: the last changes to the save data could not be saved\n");
  return false;
}

#ifdef ESTRADA_HAS_WINDOW
// The graphics settings the game wrote this frame into the renderer, and the cameras it asked
// to draw (the mirrors, into their textures).
void ApplyGraphics(FrontEnd& fe) {
  GraphicsSettings& g = Graphics();
  SceneRenderer* r = fe.renderer();
  if (!r) {
    g.TakeCameraRenders();
    return;
  }
  r->Apply(g);
  std::vector<Ref<Camera>> asked = g.TakeCameraRenders();
  r->requested.insert(r->requested.end(), asked.begin(), asked.end());
}

// The game in a window, in real time.
int RunWindow(const Options& opt) {
  Engine engine;
  GameServices services(engine);
  RegisterScenes(engine);
  engine.LoadScene(kMenuScene);
  Graphics().SetDisplayResolution({opt.width, opt.height});
  FrontEnd fe;
  if (!fe.Open({opt.width, opt.height, opt.fullscreen, opt.screenshot.empty()})) {
    std::fprintf(stderr, "estrada: %s\n%s\n", fe.error().c_str(),
                 FrontEnd::NoDisplayHelp().c_str());
    return 1;
  }
  int code = 0;
  if (!opt.script.empty()) {
    // A scripted run in the window: every frame is drawn, and game time moves 1/60 s a frame as
    // in the headless console, so a script means the same with or without the window.
    engine.SetFixedFrameTime(1.0 / 60);
    Console console(engine, std::cout);
    console.SetFrameRunner([&] {
      fe.PumpEvents(engine);
      engine.Frame();
      ApplyGraphics(fe);
      fe.Render(engine);
    });
    console.SetScreenshotter(
        [&](const std::string& path) { return fe.SaveScreenshot(engine, path); });
    console.SetDrawTimer([&] { return fe.lastDrawMs(); });
    console.SetPassTimer([&](bool on) {
      fe.TimePasses(on);
      return fe.lastPassTimes();
    });
    engine.Frames(2);
    std::ifstream file;
    if (opt.script != "-") file.open(opt.script);
    if (opt.script != "-" && !file) {
      std::fprintf(stderr, "estrada: cannot read script '%s'\n", opt.script.c_str());
      code = 2;
    } else {
      code = console.Run(opt.script == "-" ? std::cin : file);
    }
  } else {
    while (!Application::quitRequested()) {
      if (!fe.PumpEvents(engine)) break;
      engine.Frame(fe.FrameSeconds());
      ApplyGraphics(fe);
      fe.Render(engine);
      if (!opt.screenshot.empty() && fe.MaybeScreenshot(opt.screenshot, opt.afterFrames)) break;
    }
  }
  engine.SendApplicationEvent(Engine::AppEvent::Quit);
  if (!SaveOnQuit() && code == 0) code = 1;
  return code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
#ifndef ESTRADA_HAS_WINDOW
  if (!opt.headless) {
    std::printf("estrada: built without the window front end; run with --headless.\n");
    return 0;
  }
#endif
  Logger::Instance().SetEcho(!opt.headless || std::getenv("ESTRADA_LOG_ECHO") != nullptr);

  auto dataDir = DataDirectory(opt.dataDir);
  SetConfig(LoadBuildSettings(dataDir / "settings.json", dataDir));
  auto store = Store::Open(dataDir / "prefs.sqlite");
  if (!store) {
    std::fprintf(stderr, "estrada: cannot open the save data in %s (see the log above)\n",
                 dataDir.c_str());
    for (auto& l : Logger::Instance().All()) std::fprintf(stderr, "%s\n", l.text.c_str());
    return 1;
  }
  SetPrefs(std::move(store));
  SetLocale(ChooseLocale(opt.locale));
  AudioClips::SetDirectory(DataRoot() / "audio");
  // Unless the run asks for a seed (scripts, demonstrations), each start draws its own, so that
  // a fresh install's nickname, and every other draw, differs from one player to the next.
  if (opt.hasSeed) {
    Random::Seed(opt.seed);
  } else {
    std::random_device os;
    Random::Seed(uint64_t{os()} << 32 | os());
  }
  // The house ads of this build's unit ids; invitations go to the desktop's notification
  // service when there is one (its absence is logged once when one falls due).
  AdsService::Instance().Configure(HouseAdsInventory(Config(), DataRoot()));
  NotificationCenter::Instance().SetSink(MakeDbusNotificationSink((DataRoot() / "ads").string()));
  struct StopNotifications {
    ~StopNotifications() { NotificationCenter::Instance().SetSink(nullptr); }
  } stopNotifications;

  int code = 0;
#ifdef ESTRADA_HAS_WINDOW
  if (!opt.headless) {
    code = RunWindow(opt);
    Web::Instance().Shutdown();
    SetPrefs(nullptr);
    return code;
  }
#endif
  {
    Engine engine;
    engine.SetFixedFrameTime(1.0 / 60);
    GameServices services(engine);
    services.SetSynchronousWeb(true);
    RegisterScenes(engine);
    engine.LoadScene(kMenuScene);
    engine.Frames(2);  // the menu is loaded and its components have started

    if (!opt.script.empty()) {
      Console console(engine, std::cout);
      if (opt.script == "-") {
        code = console.Run(std::cin);
      } else {
        std::ifstream in(opt.script);
        if (!in) {
          std::fprintf(stderr, "estrada: cannot read script '%s'\n", opt.script.c_str());
          code = 2;
        } else {
          code = console.Run(in);
        }
      }
    }
    engine.SendApplicationEvent(Engine::AppEvent::Quit);
    if (!SaveOnQuit() && code == 0) code = 1;
  }
  Web::Instance().Shutdown();
  SetPrefs(nullptr);
  return code;
}
