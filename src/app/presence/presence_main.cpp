// estrada-presence: the local presence database the game and its servers use when no cloud
// database is configured. Runs until interrupted.
//
//   estrada-presence [--data-dir DIR] [--bind ADDRESS] [--port N] [--seed-ports FIRST-LAST]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/presence/presence_db.h"
#include "platform/engine/log.h"
#include "platform/store/build_settings.h"
#include "platform/store/store.h"

using namespace estrada;

namespace {

// The handler does nothing but set this flag, since little else is permitted in a signal handler;
// the loop in main polls it every 100 ms and does the actual shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

// Succeeds only when strtol consumes the whole text and the value lies in lo..hi, so "78x" and ""
// both fail. On failure `out` is left as it was. A number too big for long is clamped by strtol
// and then fails the range test.
bool Number(const std::string& s, int lo, int hi, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: estrada-presence [--data-dir DIR] [--bind ADDRESS] [--port N] "
               "[--seed-ports FIRST-LAST]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, bind = "127.0.0.1";
  int port = 7800, seedFirst = 0, seedLast = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Every option takes a value, so an option standing last without one ends in the usage text.
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--data-dir") {
      dataDir = v;
    } else if (a == "--bind") {
      bind = v;
    } else if (a == "--port") {
      if (!Number(v, 1, 65535, port)) return Usage();
    } else if (a == "--seed-ports") {
      // Splits at the first dash: "7001-7020" gives 7001 and 7020. The first number becomes the
      // lower bound of the second, so "7020-7001" is refused, while "7001-7001" seeds a single
      // port.
      auto dash = v.find('-');
      if (dash == std::string::npos || !Number(v.substr(0, dash), 1, 65535, seedFirst) ||
          !Number(v.substr(dash + 1), seedFirst, 65535, seedLast))
        return Usage();
    } else {
      return Usage();
    }
  }
  Logger::Instance().SetEcho(true);
  auto dir = DataDirectory(dataDir);
  // The same settings and token file as the game, so both agree without the token being passed.
  BuildSettings settings = LoadBuildSettings(dir / "settings.json", dir);
  if (settings.db_token.empty()) {
    std::fprintf(stderr, "estrada-presence: no access token (see the log above)\n");
    return 1;
  }
  auto db = PresenceDatabase::Open(dir / "presence.sqlite", settings.db_token);
  if (!db) return 1;
  // Without --seed-ports the initial 0 and -1 fail this test and nothing is seeded. Seeding comes
  // before Start, so the first request already finds the records.
  if (seedLast >= seedFirst && seedFirst > 0) db->SeedPorts(seedFirst, seedLast);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  int bound = db->Start(bind, port);
  if (bound < 0) return 1;
  Log::Info("presence: serving records on http://" + bind + ":" + std::to_string(bound) + "/");
  while (!g_stop && db->running()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  db->Stop();
  return 0;
}
