// estrada: the game. `--headless --script FILE|-` runs the automation console without a window.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/console.h"
#include "core/game_config.h"
#include "core/game_services.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/locale/currency.h"
#include "platform/store/store.h"
#include "platform/web/web.h"
#include "scenes/authoring/scenes.h"

using namespace estrada;

namespace {

struct Options {
  bool headless = false;
  std::string dataDir, locale, script;
  bool hasSeed = false;
  unsigned long long seed = 0;
};

void Usage() {
  std::fprintf(stderr,
               "usage: estrada [--headless] [--data-dir DIR] [--locale NAME] [--seed N] "
               "[--script FILE|-]\n");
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
    } else if (a == "--seed") {
      std::string s;
      if (!value(s)) return false;
      char* end = nullptr;
      o.seed = std::strtoull(s.c_str(), &end, 10);
      if (s.empty() || *end) return false;
      o.hasSeed = true;
    } else {
      std::fprintf(stderr, "estrada: unknown argument '%s'\n", a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
  if (!opt.headless) {
    std::printf("estrada: the window front end is not built yet; run with --headless.\n");
    return 0;
  }
  Logger::Instance().SetEcho(std::getenv("ESTRADA_LOG_ECHO") != nullptr);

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
  if (opt.hasSeed) Random::Seed(opt.seed);

  int code = 0;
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
    Prefs().OnQuit();
  }
  Web::Instance().Shutdown();
  SetPrefs(nullptr);
  return code;
}
