/*
 * Checks how build settings come together from a JSON file, environment variables and defaults,
 * and how the presence token is read from or made in the data directory. The fixture unsets the
 * listed variables and gives each test a temporary directory, so a test sees only the sources it
 * sets up itself. Load runs the loader on those paths; the tests then compare the returned struct,
 * the token file on disk and the log. The Logger is shared by the whole process, so it is cleared
 * before each test, and between loads where their lines must be told apart.
 */
#include "platform/store/build_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/test_util.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// Two well-formed tokens with different text, so a test can tell whether the file or the
// environment supplied the one in use.
const char kTokenA[] = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789abcd";
const char kTokenB[] = "ZZZZZZZZZZZZZZZZZZZZ11111111112222222222";

// The fixture unsets these. A variable the loader reads but that is missing here could leak in
// from the developer's shell and change the results.
const char* const kEnvVars[] = {"ESTRADA_DB_URL",
                                "ESTRADA_DB_TOKEN",
                                "ESTRADA_AD_APP_ID",
                                "ESTRADA_AD_BANNER_ID",
                                "ESTRADA_AD_INTERSTITIAL_ID",
                                "ESTRADA_AD_REWARDED_ID",
                                "ESTRADA_AD_APP_OPEN_ID",
                                "ESTRADA_AD_REWARDED_INTERSTITIAL_ID",
                                "ESTRADA_AD_KEYWORD",
                                "ESTRADA_MENU_URL",
                                "ESTRADA_GAME_SERVERS_HOST"};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Permission bits only, with the file type masked off. A file that cannot be examined gives 0, so
// it fails a comparison with 0600.
unsigned Mode(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// An empty fragment is found in any text, so Logged(LogLevel::Error, "") asks whether there is an
// error line at all.
bool Logged(LogLevel level, const std::string& fragment) {
  for (const LogLine& l : Logger::Instance().All())
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool AnyLineContains(const std::string& fragment) {
  return Logger::Instance().Contains(fragment);
}

class BuildSettingsTest : public ::testing::Test {
 protected:
  BuildSettingsTest() {
    for (const char* v : kEnvVars) env_.emplace_back(std::make_unique<ScopedEnv>(v, std::nullopt));
  }
  void SetUp() override { Logger::Instance().Clear(); }

  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  void WriteSettings(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  BuildSettings Load() { return LoadBuildSettings(file_, data_); }

  std::vector<std::unique_ptr<ScopedEnv>> env_;
  // Must stay ahead of the paths below: members are initialised in declaration order, and those
  // paths are built from this one.
  TempDir dir_;
  fs::path file_ = dir_.path() / "build_settings.json";
  fs::path data_ = dir_.path() / "data";
  fs::path token_file_ = data_ / "presence-token";

  // Kept out of the constructor so that a test can also run the loader without a data directory. A
  // test that expects a token to be stored calls this first.
  void SetUpData() { fs::create_directories(data_); }
};

TEST_F(BuildSettingsTest, DefaultsWithoutFileAndTokenIsGeneratedOnceOwnerOnlyAndNeverLogged) {
  SetUpData();
  BuildSettings first = Load();
  const BuildSettings defaults;
  EXPECT_EQ(first.db_url, "http://127.0.0.1:7800/");
  EXPECT_EQ(first.menu_url, defaults.menu_url);
  EXPECT_EQ(first.ad_banner_id, defaults.ad_banner_id);
  EXPECT_TRUE(IsValidToken(first.db_token));
  EXPECT_EQ(Mode(token_file_), 0600u);
  EXPECT_EQ(ReadAll(token_file_), first.db_token + "\n");
  EXPECT_FALSE(Logged(LogLevel::Error, ""));

  BuildSettings second = Load();
  EXPECT_EQ(second.db_token, first.db_token) << "the token must be made only once";
  EXPECT_FALSE(AnyLineContains(first.db_token));
  EXPECT_TRUE(AnyLineContains("db_token ****"));

  // A new data directory gets a different token: it is random, not a constant.
  EXPECT_NE(LoadOrCreatePresenceToken(dir_.path()), first.db_token);
  // Only temporary files that were cleaned up: the directory holds just the token.
  EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 1);
}

TEST_F(BuildSettingsTest, FileValuesApplyAndEnvironmentOverridesThem) {
  SetUpData();
  WriteSettings(R"({"db_url": "https://db.example.net", "db_token": ")" + std::string(kTokenA) +
                R"(", "menu_url": "https://file.example/", "ad_banner_id": "file-banner",
                    "ad_rewarded_id": "file-rewarded", "game_servers_host": "jogo.example.net"})");
  // ad_banner_id stands in both sources and must come out as "env-banner"; ad_rewarded_id stands
  // only in the file and must come through untouched.
  ScopedEnv url("ESTRADA_DB_URL", "https://env.example.org/base/");
  ScopedEnv token("ESTRADA_DB_TOKEN", kTokenB);
  ScopedEnv banner("ESTRADA_AD_BANNER_ID", "env-banner");
  ScopedEnv keyword("ESTRADA_AD_KEYWORD", "");  // empty means unset
  BuildSettings s = Load();
  EXPECT_EQ(s.db_url, "https://env.example.org/base/");
  EXPECT_EQ(s.db_token, kTokenB);
  EXPECT_EQ(s.ad_banner_id, "env-banner");
  EXPECT_EQ(s.ad_rewarded_id, "file-rewarded");
  EXPECT_EQ(s.menu_url, "https://file.example/");
  EXPECT_EQ(s.game_servers_host, "jogo.example.net");
  EXPECT_EQ(s.ad_keyword, BuildSettings().ad_keyword);
  EXPECT_FALSE(fs::exists(token_file_)) << "a configured token needs no generated one";
  EXPECT_FALSE(AnyLineContains(kTokenA));
  EXPECT_FALSE(AnyLineContains(kTokenB));

  // Without the environment, the file's own values, and the base address gains its final "/".
  ScopedEnv no_url("ESTRADA_DB_URL", std::nullopt);
  ScopedEnv no_token("ESTRADA_DB_TOKEN", std::nullopt);
  s = Load();
  EXPECT_EQ(s.db_url, "https://db.example.net/");
  EXPECT_EQ(s.db_token, kTokenA);
}

TEST_F(BuildSettingsTest, MalformedFileIsReportedAndDefaultsUsed) {
  SetUpData();
  // An unclosed object, an array, a bare string, an empty file and bytes that are not UTF-8. The
  // first holds a good db_url, so getting the default shows that nothing is taken from a file that
  // fails to parse.
  const char* const bad_files[] = {"{\"db_url\": \"https://x.example/\"", "[1, 2]", "\"text\"", "",
                                   "\xff\xfe{}"};
  for (const char* text : bad_files) {
    Logger::Instance().Clear();
    WriteSettings(text);
    BuildSettings s = Load();
    EXPECT_EQ(s.db_url, BuildSettings::kDefaultDbUrl) << text;
    EXPECT_TRUE(Logged(LogLevel::Error, file_.string())) << text;
  }
}

TEST_F(BuildSettingsTest, BadValuesAreRejectedOneByOne) {
  SetUpData();
  // The "json" delimiter is needed because the text contains )" after alert(1, which would end a
  // plain raw string. The \n reaches the parser as an escape, so the decoded keyword holds a line
  // break.
  WriteSettings(R"json({"db_url": 5, "menu_url": "javascript:alert(1)", "db_token": "short-secret",
                    "ad_app_id": "good-app", "ad_keyword": "two\nlines", "surprise": "x"})json");
  // db_url is wrong in both sources, a number in the file and an ftp address here, so both errors
  // are expected and the default remains.
  ScopedEnv env_url("ESTRADA_DB_URL", "ftp://files.example/");
  ScopedEnv env_host("ESTRADA_GAME_SERVERS_HOST", "x.example; rm -rf /");
  BuildSettings s = Load();
  const BuildSettings defaults;
  EXPECT_EQ(s.game_servers_host, defaults.game_servers_host);
  EXPECT_TRUE(Logged(LogLevel::Error, "ESTRADA_GAME_SERVERS_HOST"));
  EXPECT_EQ(s.db_url, defaults.db_url);
  EXPECT_EQ(s.menu_url, defaults.menu_url);
  EXPECT_EQ(s.ad_keyword, defaults.ad_keyword);
  EXPECT_EQ(s.ad_app_id, "good-app");
  EXPECT_TRUE(IsValidToken(s.db_token)) << "falls back to the generated token";
  EXPECT_TRUE(Logged(LogLevel::Error, "\"db_url\" must be text"));
  EXPECT_TRUE(Logged(LogLevel::Error, "ESTRADA_DB_URL"));
  EXPECT_TRUE(Logged(LogLevel::Error, "\"menu_url\""));
  EXPECT_TRUE(Logged(LogLevel::Error, "\"db_token\""));
  EXPECT_TRUE(Logged(LogLevel::Error, "\"ad_keyword\""));
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"surprise\""));
  EXPECT_FALSE(AnyLineContains("short-secret"));
}

TEST_F(BuildSettingsTest, ExistingTokenFileIsReusedTightenedOrSetAside) {
  SetUpData();
  // A valid token in a file that others can read keeps its text; only the mode changes, from 0644
  // to 0600.
  std::ofstream(token_file_) << kTokenA << "\n";
  ::chmod(token_file_.c_str(), 0644);
  EXPECT_EQ(LoadOrCreatePresenceToken(data_), kTokenA);
  EXPECT_EQ(Mode(token_file_), 0600u);
  EXPECT_TRUE(Logged(LogLevel::Warning, "owner-only"));

  std::ofstream(token_file_, std::ios::trunc) << "not a token";
  std::string fresh = LoadOrCreatePresenceToken(data_);
  EXPECT_TRUE(IsValidToken(fresh));
  EXPECT_EQ(ReadAll(token_file_), fresh + "\n");
  bool kept = false;
  // Searched by prefix because the rest of the name is not fixed by this test.
  for (const auto& e : fs::directory_iterator(data_))
    if (e.path().filename().string().rfind("presence-token.bad-", 0) == 0)
      kept = ReadAll(e.path()) == "not a token";
  EXPECT_TRUE(kept) << "the unreadable file must be kept, not overwritten";
}

TEST_F(BuildSettingsTest, ConcurrentFirstRunsAgreeOnOneToken) {
  SetUpData();
  // Sized before the threads start and not resized after: each thread writes through a reference
  // to its own element, and the results are read only after the joins.
  std::vector<std::string> got(6);
  std::vector<std::thread> threads;
  for (auto& g : got) threads.emplace_back([&g, this] { g = LoadOrCreatePresenceToken(data_); });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(IsValidToken(got[0]));
  // Six equal strings leave one element in the set. A thread that loses the race must return the
  // winner's token, not its own.
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), 1u);
  EXPECT_EQ(ReadAll(token_file_), got[0] + "\n");
}

TEST_F(BuildSettingsTest, MissingDataDirectoryLeavesTokenEmptyWithError) {
  // data_ is never created.
  BuildSettings s = Load();
  EXPECT_TRUE(s.db_token.empty());
  EXPECT_TRUE(Logged(LogLevel::Error, "presence-token"));
  // The two forms let a log tell a missing token from a present one without showing it.
  EXPECT_EQ(Redacted(s.db_token), "(none)");
  EXPECT_EQ(Redacted(kTokenA), "****");
}

}  // namespace
}  // namespace estrada
