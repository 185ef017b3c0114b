// Fuzz entry point for what the game reads from its data directory besides the save data: the
// build settings file and the stored presence token. The same bytes are offered as each; whatever
// they hold, the reader never crashes, and what it keeps passes its checks (addresses http or
// https ending in "/", a token of exactly 40 letters and digits, or none).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/store/build_settings.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Http(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace estrada;
  // Every setting from the file alone: the environment must not mask what the file holds.
  static const bool cleared = [] {
    for (const char* v : {"ESTRADA_DB_URL", "ESTRADA_DB_TOKEN", "ESTRADA_MENU_URL"}) unsetenv(v);
    return true;
  }();
  (void)cleared;
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("estrada-settings-fuzz-" + std::to_string(getpid()));
  }();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Logger::Instance().Clear();

  std::ofstream(dir / "settings.json", std::ios::binary) << bytes;
  std::ofstream(dir / "presence-token", std::ios::binary) << bytes;
  BuildSettings s = LoadBuildSettings(dir / "settings.json", dir);
  Require(Http(s.db_url) && s.db_url.back() == '/');
  Require(Http(s.menu_url));
  Require(s.db_token.empty() || IsValidToken(s.db_token));

  // The token file alone, then once more: the second read agrees with the first.
  fs::remove(dir / "settings.json", ec);
  const std::string token = LoadOrCreatePresenceToken(dir);
  Require(token.empty() || IsValidToken(token));
  Require(LoadOrCreatePresenceToken(dir) == token);
  return 0;
}
