// The local presence database over real HTTP on loopback.
#include "app/presence/presence_db.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>

#include "platform/engine/log.h"

namespace estrada {
namespace {

const std::string kToken(40, 'k');

class PresenceDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("presence-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    StartServer();
  }
  void TearDown() override {
    db.reset();
    std::filesystem::remove_all(dir);
  }
  void StartServer() {
    db = PresenceDatabase::Open(dir / "presence.sqlite", kToken);
    ASSERT_TRUE(db);
    port = db->Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
  }
  httplib::Result Get(const std::string& path, const std::string& token = kToken) {
    httplib::Client c("127.0.0.1", port);
    return c.Get(("/" + path + ".json?auth=" + token).c_str());
  }
  httplib::Result Put(const std::string& path, const std::string& body,
                      const std::string& token = kToken) {
    httplib::Client c("127.0.0.1", port);
    return c.Put(("/" + path + ".json?auth=" + token).c_str(), body, "application/json");
  }

  std::filesystem::path dir;
  std::unique_ptr<PresenceDatabase> db;
  int port = 0;
};

TEST_F(PresenceDbTest, RecordsRoundTripAndSurviveARestart) {
  auto absent = Get("7001");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->status, 200);
  EXPECT_EQ(absent->body, "null");

  auto put = Put("7001", R"({ "Players" : 3 })");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 200);
  EXPECT_EQ(put->body, R"({"Players":3})");
  EXPECT_EQ(Get("7001")->body, R"({"Players":3})");
  EXPECT_EQ(Put("7001", R"({"Players":2})")->status, 200);  // the last write wins

  db->Stop();
  db.reset();
  StartServer();
  EXPECT_EQ(Get("7001")->body, R"({"Players":2})");
  EXPECT_EQ(Get("7002")->body, "null");
}

TEST_F(PresenceDbTest, RefusesBadTokensPathsAndBodiesAndKeepsTheRecord) {
  ASSERT_EQ(Put("7005", R"({"Players":1})")->status, 200);
  struct Case {
    const char* what;
    std::string path, body, token;
    int status;
  };
  const Case cases[] = {
      {"wrong token", "7005", R"({"Players":9})", std::string(40, 'x'), 401},
      {"short token", "7005", R"({"Players":9})", kToken.substr(1), 401},
      {"no token", "7005", R"({"Players":9})", "", 401},
      {"not JSON", "7005", R"({"Players":)", kToken, 400},
      {"climbing path", "../7005", R"({"Players":9})", kToken, 400},
      {"empty segment", "a//7005", R"({"Players":9})", kToken, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Put(c.path, c.body, c.token);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
  }
  EXPECT_EQ(Get("7005", std::string(40, 'x'))->status, 401);
  EXPECT_EQ(Get("7005")->body, R"({"Players":1})");
  EXPECT_FALSE(Logger::Instance().Contains(kToken));  // the token itself is never logged
}

TEST_F(PresenceDbTest, OversizedBodiesAreRefusedAndSeedingKeepsExistingRecords) {
  std::string big = "[\"" + std::string(PresenceDatabase::kMaxBody, 'a') + "\"]";
  auto r = Put("7003", big);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(Get("7003")->body, "null");

  ASSERT_EQ(Put("7002", R"({"Players":4})")->status, 200);
  db->SeedPorts(7001, 7003);
  EXPECT_EQ(Get("7001")->body, R"({"Players":0})");
  EXPECT_EQ(Get("7002")->body, R"({"Players":4})");
  EXPECT_EQ(Get("7003")->body, R"({"Players":0})");
}

}  // namespace
}  // namespace estrada
