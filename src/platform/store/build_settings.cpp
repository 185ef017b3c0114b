/*
 * Builds a BuildSettings by layering sources over its defaults: ApplyFile reads the JSON file,
 * then ApplyEnvironment overrides it, both working from the kSettings table and passing values
 * through Accept, so a refused value leaves the earlier one in place. If that yields no token,
 * LoadOrCreatePresenceToken reads the shared token file, or generates a token and links it into
 * place, taking over one that another process published first. The token lookup has to come last,
 * so that a configured token leaves the token file alone.
 */
#include "platform/store/build_settings.h"
#include "platform/store/utc_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/engine/log.h"

namespace estrada {

namespace {

namespace fs = std::filesystem;

// A settings file is a handful of short lines; anything bigger is not one.
constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;
// Ample for the 40 characters and line ending of a token file; a bigger file counts as unreadable
// and is moved aside.
constexpr std::uintmax_t kMaxTokenFileBytes = 1024;
constexpr char kTokenFileName[] = "presence-token";

enum class Check { kUrl, kToken, kText, kHost };

// Each setting declared once: its key in the file, its environment variable, where it lives and
// how it is checked.
struct Setting {
  const char* key;
  const char* env;
  // A pointer to member lets one loop write the matching field of whichever BuildSettings it is
  // given.
  std::string BuildSettings::*field;
  Check check;
};

// ApplyFile looks rows up by key and ApplyEnvironment walks them by variable, so a new setting
// needs a field in BuildSettings and one row here.
const Setting kSettings[] = {
    {"db_url", "ESTRADA_DB_URL", &BuildSettings::db_url, Check::kUrl},
    {"db_token", "ESTRADA_DB_TOKEN", &BuildSettings::db_token, Check::kToken},
    {"ad_app_id", "ESTRADA_AD_APP_ID", &BuildSettings::ad_app_id, Check::kText},
    {"ad_banner_id", "ESTRADA_AD_BANNER_ID", &BuildSettings::ad_banner_id, Check::kText},
    {"ad_interstitial_id", "ESTRADA_AD_INTERSTITIAL_ID", &BuildSettings::ad_interstitial_id,
     Check::kText},
    {"ad_rewarded_id", "ESTRADA_AD_REWARDED_ID", &BuildSettings::ad_rewarded_id, Check::kText},
    {"ad_app_open_id", "ESTRADA_AD_APP_OPEN_ID", &BuildSettings::ad_app_open_id, Check::kText},
    {"ad_rewarded_interstitial_id", "ESTRADA_AD_REWARDED_INTERSTITIAL_ID",
     &BuildSettings::ad_rewarded_interstitial_id, Check::kText},
    {"ad_keyword", "ESTRADA_AD_KEYWORD", &BuildSettings::ad_keyword, Check::kText},
    {"menu_url", "ESTRADA_MENU_URL", &BuildSettings::menu_url, Check::kUrl},
    {"game_servers_host", "ESTRADA_GAME_SERVERS_HOST", &BuildSettings::game_servers_host,
     Check::kHost},
};

bool HasControlChars(std::string_view s) {
  // The bytes are read as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
  // negative, fall below 0x20 and be refused as control characters.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

bool IsValidUrl(std::string_view url) {
  if (HasControlChars(url) || url.find(' ') != std::string_view::npos) return false;
  for (std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

// A host name (letters, digits, "." and "-") or an IPv4 or IPv6 address, as a resolver takes it.
bool IsValidHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  // Checks the characters only, not the structure; the colon admits IPv6 addresses such as ::1.
  // The unsigned type matters because std::isalnum is undefined for negative values other than
  // EOF.
  for (unsigned char ch : host)
    if (!std::isalnum(ch) && ch != '.' && ch != '-' && ch != ':') return false;
  return true;
}

// Checks `value` for `s`; `source` names where it came from. The value itself is only quoted when
// it is not a secret.
bool Accept(const Setting& s, const std::string& value, const std::string& source) {
  switch (s.check) {
    case Check::kUrl:
      if (IsValidUrl(value)) return true;
      Log::Error("build settings: " + source + ": \"" + s.key +
                 "\" must be an http:// or https:// address; ignored");
      return false;
    case Check::kToken:
      if (IsValidToken(value)) return true;
      Log::Error("build settings: " + source + ": \"" + s.key + "\" (" + Redacted(value) +
                 ") must be 40 letters and digits; ignored");
      return false;
    case Check::kHost:
      if (IsValidHost(value)) return true;
      Log::Error("build settings: " + source + ": \"" + s.key +
                 "\" must be a host name or address; ignored");
      return false;
    case Check::kText:
      // Empty text passes, so the file can blank out an identifier, which the environment cannot.
      if (!HasControlChars(value)) return true;
      Log::Error("build settings: " + source + ": \"" + s.key +
                 "\" holds control characters; ignored");
      return false;
  }
  return false;
}

// Returns the whole file, or nothing with the reason in *error. The size is tested first, so a
// file already over the limit is refused without being read.
std::optional<std::string> ReadSmallFile(const fs::path& file, std::uintmax_t limit,
                                         std::string* error) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    *error = ec.message();
    return std::nullopt;
  }
  if (size > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  // For an empty file this insertion sets failbit on text, which is not looked at, so the result
  // is an empty string and not an error.
  text << in.rdbuf();
  return text.str();
}

void ApplyFile(const fs::path& file, BuildSettings* settings) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    Log::Info("build settings: " + file.string() + " not found, using the defaults");
    return;
  }
  std::string error;
  std::optional<std::string> text = ReadSmallFile(file, kMaxSettingsFileBytes, &error);
  if (!text) {
    Log::Error("build settings: cannot read " + file.string() + ": " + error +
               "; using the defaults");
    return;
  }
  // With exceptions off, bad syntax comes back as a discarded value, which keeps the promise that
  // loading does not throw on a malformed file.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error("build settings: " + file.string() + " is not a JSON object; using the defaults");
    return;
  }
  // Members are judged one by one: an unknown key, a value that is not text or a failed check
  // skips that member and the others still apply.
  for (const auto& [key, value] : json.items()) {
    const Setting* setting = nullptr;
    for (const Setting& s : kSettings)
      if (key == s.key) setting = &s;
    if (!setting) {
      Log::Warning("build settings: " + file.string() + ": unknown key \"" + key + "\" ignored");
      continue;
    }
    if (!value.is_string()) {
      Log::Error("build settings: " + file.string() + ": \"" + key + "\" must be text; ignored");
      continue;
    }
    const std::string& v = value.get_ref<const std::string&>();
    if (Accept(*setting, v, file.string())) settings->*setting->field = v;
  }
}

void ApplyEnvironment(BuildSettings* settings) {
  for (const Setting& s : kSettings) {
    const char* v = std::getenv(s.env);
    // An empty variable counts as unset, so it leaves the value from the file or the defaults.
    if (v == nullptr || v[0] == '\0') continue;
    if (Accept(s, v, s.env)) settings->*s.field = v;
  }
}

std::optional<std::string> GenerateToken() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kAlphabetSize = sizeof kAlphabet - 1;  // 62
  // Bytes at or above the largest multiple of 62 are dropped so every character is equally likely.
  constexpr unsigned kLimit = 256 / kAlphabetSize * kAlphabetSize;
  std::ifstream urandom("/dev/urandom", std::ios::binary);
  if (!urandom) return std::nullopt;
  std::string token;
  // With 62 characters kLimit is 256 / 62 * 62 = 248: byte 250 is dropped, while byte 65 gives 65
  // % 62 = 3, the letter D. About 62 bytes of a 64-byte block survive on average, so one block
  // usually fills the token and the loop covers the rest.
  while (token.size() < BuildSettings::kTokenLength) {
    unsigned char buf[64];
    if (!urandom.read(reinterpret_cast<char*>(buf), sizeof buf)) return std::nullopt;
    for (unsigned char b : buf)
      if (b < kLimit && token.size() < BuildSettings::kTokenLength)
        token += kAlphabet[b % kAlphabetSize];
  }
  return token;
}

// Reads an existing token file. Sets *present to whether there was one at all.
std::optional<std::string> ReadTokenFile(const fs::path& file, bool* present) {
  // There are three outcomes: no file, a file without a usable token, or the token.
  // LoadOrCreatePresenceToken needs *present to tell the first two apart, because an unusable file
  // has to be moved away before a new one can be published.
  std::error_code ec;
  *present = fs::exists(file, ec);
  if (!*present) return std::nullopt;
  std::string error;
  std::optional<std::string> text = ReadSmallFile(file, kMaxTokenFileBytes, &error);
  if (!text) {
    Log::Error("build settings: cannot read " + file.string() + ": " + error);
    return std::nullopt;
  }
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  // The length must match exactly, so the line ending that PublishToken writes has to be stripped
  // before this check.
  if (!IsValidToken(*text)) return std::nullopt;
  struct stat st {};
  // The mask 077 covers the group and other bits: 0640 & 077 is 040 and triggers the change, 0600
  // gives 0. A file that failed the token check above keeps its permissions.
  if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
    Log::Warning("build settings: " + file.string() +
                 " was readable by others; permissions set to owner-only");
    ::chmod(file.c_str(), 0600);
  }
  return text;
}

// Writes `token` to `file` only if no file is there yet: a temporary file is completed first and
// then linked into place, so a reader never sees half a token and a concurrent writer never
// replaces the one that won.
bool PublishToken(const fs::path& file, const std::string& token, std::string* error) {
  // mkostemp replaces the X's in this string, so it holds the real name afterwards. The temporary
  // file sits beside the target because link cannot cross file systems.
  std::string tmp = file.string() + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // created 0600
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::string line = token + "\n";
  // The contents are synced before link gives them the final name, so a crash between the two
  // leaves no token file with missing contents.
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
            ::fsync(fd) == 0;
  if (!ok) *error = std::strerror(errno);
  ::close(fd);
  // link fails with EEXIST when the name is taken, where rename would replace the file.
  // LoadOrCreatePresenceToken compares the error with the exact word "exists", so the two must
  // change together.
  if (ok && ::link(tmp.c_str(), file.c_str()) != 0) {
    ok = false;
    *error = errno == EEXIST ? "exists" : std::strerror(errno);
  }
  ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool IsValidToken(std::string_view token) {
  if (token.size() != BuildSettings::kTokenLength) return false;
  // Compares with ASCII ranges because the answer of isalnum depends on the locale.
  for (char c : token)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// The mask has a fixed width, so the log does not give away the length of the secret.
std::string Redacted(std::string_view secret) {
  return secret.empty() ? "(none)" : "****";
}

std::string LoadOrCreatePresenceToken(const fs::path& data_dir) {
  fs::path file = data_dir / kTokenFileName;
  bool present = false;
  if (std::optional<std::string> token = ReadTokenFile(file, &present)) return *token;
  if (present) {
    // Not a token we wrote. Keep it for whoever put it there instead of overwriting it.
    fs::path aside = file.string() + ".bad-" + UtcStamp();
    std::error_code ec;
    // The name has to be free before PublishToken runs, as its link refuses an existing file. If
    // the move fails, no new token can be stored and the result is empty.
    fs::rename(file, aside, ec);
    if (ec) {
      Log::Error("build settings: " + file.string() +
                 " is not a valid token and cannot be moved: " + ec.message());
      return "";
    }
    Log::Error("build settings: " + file.string() + " is not a valid token; moved to " +
               aside.string() + " and a new one made");
  }

  std::optional<std::string> token = GenerateToken();
  if (!token) {
    Log::Error("build settings: cannot read /dev/urandom to make a presence token");
    return "";
  }
  std::string error;
  if (PublishToken(file, *token, &error)) {
    Log::Info("build settings: new presence token written to " + file.string());
    return *token;
  }
  if (error == "exists") {
    // Another process made one at the same moment: use theirs.
    if (std::optional<std::string> theirs = ReadTokenFile(file, &present)) return *theirs;
    error = "the file that appeared is not a valid token";
  }
  Log::Error("build settings: cannot write " + file.string() + ": " + error);
  // The generated token is dropped and not returned: without the file, the other process that
  // shares it could not learn it.
  return "";
}

BuildSettings LoadBuildSettings(const fs::path& file, const fs::path& data_dir) {
  BuildSettings settings;
  ApplyFile(file, &settings);
  ApplyEnvironment(&settings);
  if (settings.db_url.back() != '/') settings.db_url += '/';
  if (settings.db_token.empty()) settings.db_token = LoadOrCreatePresenceToken(data_dir);
  Log::Info("build settings: db_url " + settings.db_url + ", db_token " +
            Redacted(settings.db_token) + ", menu_url " + settings.menu_url);
  return settings;
}

}  // namespace estrada
