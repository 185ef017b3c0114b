#pragma once
// Configuration of the build that is neither scene data nor a stored preference: where the online
// database lives and how to reach it, the ads service identifiers and the menu's web link.
//
// Sources, later ones winning:
//   1. the defaults below;
//   2. a JSON file, one object of text members (a missing file is fine, a malformed one is logged
//      as an error and ignored as a whole):
//        { "db_url": "https://example.net/", "db_token": "<40 letters and digits>",
//          "ad_app_id": "...", "ad_banner_id": "...", "ad_interstitial_id": "...",
//          "ad_rewarded_id": "...", "ad_app_open_id": "...", "ad_rewarded_interstitial_id": "...",
//          "ad_keyword": "...", "menu_url": "https://...", "game_servers_host": "..." }
//   3. environment variables, when set and non-empty: ESTRADA_DB_URL, ESTRADA_DB_TOKEN,
//      ESTRADA_AD_APP_ID, ESTRADA_AD_BANNER_ID, ESTRADA_AD_INTERSTITIAL_ID, ESTRADA_AD_REWARDED_ID,
//      ESTRADA_AD_APP_OPEN_ID, ESTRADA_AD_REWARDED_INTERSTITIAL_ID, ESTRADA_AD_KEYWORD,
//      ESTRADA_MENU_URL, ESTRADA_GAME_SERVERS_HOST.
// A value that fails its check (addresses must be http:// or https://, the token 40 letters and
// digits, the game servers' host a name or address of letters, digits, ".", "-" and ":") is
// logged and the previous source's value kept.
//
// When no token is configured, the one in "<data dir>/presence-token" is used; on the first run it
// is generated from /dev/urandom and written with owner-only permissions, so the game and the local
// presence database share it without it ever being committed or shown. The token is never logged:
// print it through Redacted().
#include <filesystem>
#include <string>
#include <string_view>

namespace estrada {

struct BuildSettings {
  static constexpr const char* kDefaultDbUrl = "http://127.0.0.1:7800/";
  static constexpr size_t kTokenLength = 40;

  // Base address of the presence database; always ends with "/".
  std::string db_url = kDefaultDbUrl;
  // Its access token: exactly 40 letters and digits, or empty when none could be had.
  std::string db_token;
  std::string ad_app_id = "estrada-test-app";
  std::string ad_banner_id = "estrada-test-banner";
  std::string ad_interstitial_id = "estrada-test-interstitial";
  std::string ad_rewarded_id = "estrada-test-rewarded";
  std::string ad_app_open_id = "estrada-test-app-open";
  std::string ad_rewarded_interstitial_id = "estrada-test-rewarded-interstitial";
  // The targeting keyword of the app-open and rewarded-interstitial requests.
  std::string ad_keyword = "game";
  // Where the menu's web button leads.
  std::string menu_url = "https://www.example.com/";
  // Where the twenty game servers listen (each on its own port): a host name or an address.
  std::string game_servers_host = "127.0.0.1";
};

// Reads `file` (may be absent), applies the environment and fills the token from `data_dir` when
// none is configured. Never throws; every problem is logged.
BuildSettings LoadBuildSettings(const std::filesystem::path& file,
                                const std::filesystem::path& data_dir);

// The shared token in "<data_dir>/presence-token", created on first use (mode 0600). Two processes
// starting together agree on one token. Empty (and an error logged) when it can be neither read
// nor created.
std::string LoadOrCreatePresenceToken(const std::filesystem::path& data_dir);

// Exactly 40 ASCII letters and digits.
bool IsValidToken(std::string_view token);

// What to log in place of a secret: "****", or "(none)" when there is none.
std::string Redacted(std::string_view secret);

}  // namespace estrada
