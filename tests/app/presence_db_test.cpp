// The local presence database over real HTTP on loopback.
#include "app/presence/presence_db.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace estrada {
namespace {

// The token the server is opened with and the default for the request helpers. Wrong tokens in the
// tests are mostly 40 characters of 'x', the same length, so that the refusal must come from the
// content.
const std::string kToken(40, 'k');

// Wall-clock milliseconds since the epoch, the same unit as the times the server stores. Tests
// take one reading before a write and one after it, and expect the stored time to lie between
// them.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Gives each test a database file of its own and a running server in this same process. Because
// the server shares the process, tests can read its log, measure its memory and limit its file
// sizes directly.
class PresenceDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test runs that go on at the same time out of each
    // other's files.
    dir = std::filesystem::temp_directory_path() /
          ("presence-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left. The directory is not made
    // again here, so opening the database has to create it.
    std::filesystem::remove_all(dir);
    StartServer();
  }
  void TearDown() override {
    // The database goes before its directory, so that it is not still using files that are being
    // deleted.
    db.reset();
    std::filesystem::remove_all(dir);
  }
  // Also called in the middle of a test, after db.reset(), to reopen the same file as a restarted
  // server would. It stores the new port, so connections made later go to the new server.
  void StartServer() {
    db = PresenceDatabase::Open(dir / "presence.sqlite", kToken);
    ASSERT_TRUE(db);
    // Port 0 lets the system pick a free one, and Start returns the number it got.
    port = db->Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
  }
  // The result is empty when no reply arrived at all, so tests that cannot count on an answer
  // check it before reading the status. A new client is made per request, which keeps requests
  // independent of a server restart.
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

// A raw TCP connection to the server, from `source` (any 127.x.y.z is this machine), for what an
// HTTP client library would not send.
class RawConnection {
 public:
  // The source address is bound before connecting, because the server counts connections by the
  // address they come from. The port in `from` stays zero, which leaves the choice of local port
  // to the system.
  RawConnection(int port, const char* source = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  // The destructor closes the descriptor, so a copy would close it twice. Tests that need many
  // connections hold them through unique_ptr.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  // False once the server has stopped reading (reset or closed).
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      // send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
      // closed connection into an error return; without it SIGPIPE would kill the whole test
      // process.
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // What arrives until the server closes, `ms` pass in silence, or a whole reply is in.
  std::string Read(int ms = 3000) {
    std::string got;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      // The time limit applies to each wait and not to the whole reply, so a server that keeps
      // sending small pieces can hold this loop longer than `ms`.
      if (::poll(&p, 1, ms) <= 0) break;
      char buffer[4096];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
      // A reply is whole once the head, its four-byte blank line and Content-Length bytes are in.
      // If the blank line starts at 100 and the length is 29, that is at 133 bytes. Without this
      // check, a connection the server keeps open would cost the full silence time per reply.
      size_t head = got.find("\r\n\r\n");
      size_t length = got.find("Content-Length: ");
      if (head != std::string::npos && length != std::string::npos &&
          got.size() >= head + 4 + std::stoul(got.substr(length + 16)))
        break;
    }
    return got;
  }
  // True when the server has closed its side (a read returns end of file).
  bool Closed(int ms = 3000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char c;
    // End of file makes the socket readable and recv then returns 0. Peeking leaves waiting bytes
    // for a later Read, and such bytes, like a reset, make the answer false.
    return ::recv(fd_, &c, 1, MSG_PEEK) == 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// "HTTP/1.1 " is nine characters, so the three digits after it are the status. A reply that is
// empty or does not start that way gives 0, which no test expects.
int Status(const std::string& reply) {
  return reply.size() > 12 && reply.compare(0, 9, "HTTP/1.1 ") == 0 ? std::stoi(reply.substr(9, 3))
                                                                    : 0;
}

std::string Body(const std::string& reply) {
  size_t head = reply.find("\r\n\r\n");
  return head == std::string::npos ? "" : reply.substr(head + 4);
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The line holds the label, blanks, the number and a unit. Cutting the six characters of
  // "VmRSS:" is enough, since stol skips the blanks and stops at the unit. If no such line exists
  // the result is 0.
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

TEST_F(PresenceDbTest, RecordsRoundTripAndSurviveARestart) {
  auto absent = Get("7001");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->status, 200);
  // A record that does not exist is a success with the JSON value null, not a 404. Other tests
  // rely on this to show that a refused write stored nothing.
  EXPECT_EQ(absent->body, "null");

  auto put = Put("7001", R"({ "Players" : 3 })");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 200);
  // The body comes back without the spaces that were sent, so the server answers with its own
  // compact form of the JSON and not the raw bytes.
  EXPECT_EQ(put->body, R"({"Players":3})");
  EXPECT_EQ(Get("7001")->body, R"({"Players":3})");
  EXPECT_EQ(Put("7001", R"({"Players":2})")->status, 200);  // the last write wins

  // Stopping and destroying the first database before opening the file again makes the next read
  // come from disk and not from the old object's memory.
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
  // The refused writes carry Players 9 while the stored record holds 1, so a write that slipped
  // through would show in the read after the loop. The token cases expect 401, the malformed ones
  // 400.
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
  // Valid JSON four bytes over the limit, two for the opening bracket and quote and two for the
  // closing pair, so size is the one reason to refuse it.
  std::string big = "[\"" + std::string(PresenceDatabase::kMaxBody, 'a') + "\"]";
  auto r = Put("7003", big);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(Get("7003")->body, "null");

  ASSERT_EQ(Put("7002", R"({"Players":4})")->status, 200);
  const int64_t before = NowMs();
  // The range includes both ends: 7001 and 7003 are created with zero players and the current
  // time, while 7002, which already exists, keeps its 4.
  db->SeedPorts(7001, 7003);
  const int64_t after = NowMs();
  EXPECT_EQ(Get("7002")->body, R"({"Players":4})");
  for (const char* seeded : {"7001", "7003"}) {
    SCOPED_TRACE(seeded);
    auto j = nlohmann::json::parse(Get(seeded)->body);
    EXPECT_EQ(j["Players"], 0);
    ASSERT_TRUE(j["Atualizado"].is_number_integer()) << j.dump();
    EXPECT_GE(j["Atualizado"].get<int64_t>(), before);
    EXPECT_LE(j["Atualizado"].get<int64_t>(), after);
  }
}

// A writer asks for the time of its write with {".sv":"timestamp"}, wherever it stands; anything
// that only looks like it is kept as sent.
TEST_F(PresenceDbTest, TheServerTimePlaceholderIsStoredAsTheTimeOfTheWrite) {
  const std::string kNow = "NOW";
  struct Case {
    const char* body;
    const char* stored;  // with NOW for the write's time
  };
  const Case cases[] = {
      {R"({"Players":2,"Atualizado":{".sv":"timestamp"}})", R"({"Atualizado":NOW,"Players":2})"},
      {R"({"a":[1,{".sv":"timestamp"}]})", R"({"a":[1,NOW]})"},
      {R"({".sv":"timestamp"})", "NOW"},
      {R"({"a":{".sv":"timestamp","b":1}})", R"({"a":{".sv":"timestamp","b":1}})"},
      {R"({"a":{".sv":"time"}})", R"({"a":{".sv":"time"}})"},
      {R"({"a":".sv"})", R"({"a":".sv"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const int64_t before = NowMs();
    ASSERT_EQ(Put("7009", c.body)->status, 200);
    const int64_t after = NowMs();
    std::string got = Get("7009")->body, want = c.stored;
    // The text before NOW is the same in both strings, so its position in the expected text is
    // also where the digits start in the reply. In the first row that is offset 14, right after
    // the key and its colon.
    if (size_t at = want.find(kNow); at != std::string::npos) {
      // The digits where NOW stands must be a time within the write.
      size_t end = at;
      while (end < got.size() && std::isdigit(static_cast<unsigned char>(got[end]))) ++end;
      ASSERT_GT(end, at) << got;
      const int64_t t = std::stoll(got.substr(at, end - at));
      EXPECT_GE(t, before);
      EXPECT_LE(t, after);
      // With the checked digits swapped for NOW, the comparison below covers the rest of the
      // record exactly, including its key order.
      got.replace(at, end - at, kNow);
    }
    EXPECT_EQ(got, want);
  }
}

TEST_F(PresenceDbTest, TheTokenIsCheckedBeforeAnyOfTheBodyIsRead) {
  // A chunked body "of a gigabyte" with a wrong token: refused from the head alone, and the body
  // that follows is never stored, however it is framed.
  for (const char* framing : {"Transfer-Encoding: chunked", "Content-Length: 1073741824"}) {
    SCOPED_TRACE(framing);
    RawConnection c(port);
    ASSERT_TRUE(c.connected());
    // Just the head is sent, with not one byte of the promised body. A server that waited for the
    // body before checking the token would not give the 401 expected below.
    ASSERT_TRUE(c.Send("PUT /7001.json?auth=" + std::string(40, 'x') + " HTTP/1.1\r\nHost: x\r\n" +
                       framing + "\r\n\r\n"));
    std::string reply = c.Read();
    EXPECT_EQ(Status(reply), 401);
    EXPECT_EQ(Body(reply), R"({"error":"Permission denied"})");
  }
  EXPECT_EQ(Get("7001")->body, "null");
}

TEST_F(PresenceDbTest, BodiesOverTheLimitAreCutWhateverTheirFramingAndMemoryStaysFlat) {
  // With the right token: a chunked upload far over the limit is refused at the limit, and the
  // server neither keeps nor buffers the rest.
  RawConnection c(port);
  ASSERT_TRUE(c.Send("PUT /7001.json?auth=" + kToken +
                     " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"));
  const long before = ResidentKiB();
  // Chunk sizes are written in hex: 10000 is 65,536 bytes, the same as the 0x10000 letters that
  // follow.
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
  size_t sent = 0;
  while (sent < 64u << 20 && c.Send(chunk)) sent += chunk.size();
  // Measured before the reply is read, right after the upload ended at 64 MiB or at the first
  // failed send. A server that buffered the whole upload would show about 64 MiB here, against the
  // 16 MiB allowed below.
  const long grown = ResidentKiB() - before;
  std::string reply = c.Read();
  EXPECT_EQ(Status(reply), 413);
  EXPECT_NE(Body(reply).find("\"error\""), std::string::npos);
  EXPECT_LT(grown, 16 * 1024) << "KiB held while a 64 MiB chunked body was refused";
  EXPECT_EQ(Get("7001")->body, "null");

  // The limit counts the body, not the framing: just under it in many small chunks is fine.
  std::string record = "[\"" + std::string(PresenceDatabase::kMaxBody - 10, 'b') + "\"]";
  std::string chunked;
  // The record is six bytes under the limit. A chunk of 1000 bytes is framed by "3e8" and two line
  // ends, seven bytes more, so even one chunk's framing would push a server that counted raw bytes
  // over the limit.
  for (size_t at = 0; at < record.size(); at += 1000) {
    std::string part = record.substr(at, 1000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", part.size());
    chunked += std::string(size) + "\r\n" + part + "\r\n";
  }
  RawConnection ok(port);
  ASSERT_TRUE(ok.Send("PUT /7002.json?auth=" + kToken +
                      " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked +
                      "0\r\n\r\n"));
  EXPECT_EQ(Status(ok.Read()), 200);
  EXPECT_EQ(Get("7002")->body, record);
}

TEST_F(PresenceDbTest, MalformedFramingAndNestingAreRefusedWithAJsonError) {
  // The head is left open, without its blank line, so that a row can add headers before ending it.
  const std::string put = "PUT /7004.json?auth=" + kToken + " HTTP/1.1\r\nHost: x\r\n";
  // Builds arrays inside arrays at two bytes a level: nested(2) is "[[]]". The 30,000-level row is
  // thus 60,000 bytes, small enough that depth and not size gets it refused.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  // The lengths 66 and 64 are two bytes a level for 33 and 32 levels, so they must change together
  // with kMaxDepth. The accepted row has to stay last, because the loop expects the record to be
  // null after each refusal.
  const Case cases[] = {
      {"both Content-Length and Transfer-Encoding",
       put + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"a PUT without a body", put + "\r\n", 400},
      {"a PUT with an empty body", put + "Content-Length: 0\r\n\r\n", 400},
      {"an unknown transfer coding", put + "Transfer-Encoding: gzip\r\n\r\n", 501},
      {"a chunk size that is not a number", put + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"conflicting lengths", put + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n[]", 400},
      {"a declared length over the limit", put + "Content-Length: 65537\r\n\r\n", 413},
      {"arrays nested 30,000 deep", put + "Content-Length: 60000\r\n\r\n" + nested(30000), 400},
      {"one level too deep",
       put + "Content-Length: 66\r\n\r\n" + nested(PresenceDatabase::kMaxDepth + 1), 400},
      {"a request line that is not HTTP", "PUT /7004.json\r\n\r\n", 400},
      {"a path that names no record", "GET /etc/passwd HTTP/1.1\r\n\r\n", 404},
      {"another method", "DELETE /7004.json?auth=" + kToken + " HTTP/1.1\r\n\r\n", 405},
      {"a head over 8 KiB", put + "X-Pad: " + std::string(9000, 'p') + "\r\n\r\n", 431},
      {"as deep as allowed (last: it is stored)",
       put + "Content-Length: 64\r\n\r\n" + nested(PresenceDatabase::kMaxDepth), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection conn(port);
    ASSERT_TRUE(conn.Send(c.request));
    std::string reply = conn.Read();
    EXPECT_EQ(Status(reply), c.status);
    // The first character tells the two kinds of reply apart: the stored array is echoed starting
    // with '[', and an error is a JSON object starting with '{'.
    EXPECT_EQ(Body(reply).front(), c.status == 200 ? '[' : '{') << reply;
    if (c.status != 200) {
      EXPECT_EQ(Get("7004")->body, "null");
    }
  }
}

TEST_F(PresenceDbTest, AThousandSlowConnectionsDoNotStopARealRequest) {
  // Slow clients from other loopback addresses, each sending half a head and then one header
  // line now and then, as a slow-loris attack does; every address stays under its cap.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 1000; ++i) {
    std::string source = "127.0.1." + std::to_string(2 + i / 50);
    slow.push_back(std::make_unique<RawConnection>(port, source.c_str()));
    ASSERT_TRUE(slow.back()->connected());
    // The blank line that would end the head is left out, so the server has to keep waiting on
    // this connection.
    slow.back()->Send("GET /7001.json?auth=" + kToken + " HTTP/1.1\r\nX-Slow: 1\r\n");
  }
  for (auto& c : slow) c->Send("X-Still: here\r\n");
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(3, 0);
  client.set_connection_timeout(3, 0);
  auto r = client.Get(("/7001.json?auth=" + kToken).c_str());
  ASSERT_TRUE(r) << "no answer while 1,000 slow connections were open";
  EXPECT_EQ(r->status, 200);
  // Shows that the slow connections were still open when the real request was answered; had the
  // server dropped them, that answer would prove little.
  EXPECT_GE(db->ConnectionCount(), 1000u);
}

TEST_F(PresenceDbTest, SlowAndCrowdingConnectionsAreCutOff) {
  // The same database is started again with short limits, so that timeouts show within a test's
  // patience. The port changes with it and is stored again for the connections below.
  db->Stop();
  HttpServerLimits limits;
  limits.headTimeout = std::chrono::milliseconds(300);
  limits.idleTimeout = std::chrono::milliseconds(300);
  limits.maxPerAddress = 4;
  port = db->Start("127.0.0.1", 0, limits);
  ASSERT_GT(port, 0);

  RawConnection idle(port), slow(port);
  slow.Send("GET /7001.json?auth=" + kToken + " HTTP/1.1\r\n");
  EXPECT_EQ(Status(slow.Read()), 408);  // the head did not arrive in time
  EXPECT_TRUE(idle.Closed());           // nothing was asked at all

  std::vector<std::unique_ptr<RawConnection>> crowd;
  for (int i = 0; i < 4; ++i) crowd.push_back(std::make_unique<RawConnection>(port, "127.0.2.1"));
  RawConnection fifth(port, "127.0.2.1");
  // The TCP connection itself may succeed, so the refusal shows as the server closing it. Another
  // address is still served afterwards, which proves that the cap counts per address.
  EXPECT_TRUE(fifth.Closed()) << "a fifth connection from one address is refused";
  RawConnection other(port, "127.0.2.2");
  other.Send("GET /7001.json?auth=" + kToken + " HTTP/1.1\r\n\r\n");
  EXPECT_EQ(Status(other.Read()), 200);
}

TEST_F(PresenceDbTest, ABusyPortIsRefusedNotShared) {
  // The second database has its own file, so the port is the one thing the two can clash over.
  auto second = PresenceDatabase::Open(dir / "second.sqlite", kToken);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Start("127.0.0.1", port), -1);
  EXPECT_TRUE(
      Logger::Instance().Contains("presence: cannot listen on 127.0.0.1:" + std::to_string(port)));
  EXPECT_EQ(Put("7001", R"({"Players":1})")->status, 200);  // the first one still serves
}

TEST_F(PresenceDbTest, AWriteTheDiskCannotHoldIsAnsweredWithAnErrorAndNotKept) {
  ASSERT_EQ(Put("7001", R"({"Players":1})")->status, 200);
  // A full disk, for this process: files may not grow past what they hold now.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Lowering the soft limit alone keeps the hard one as it was, which is what allows the process
  // to raise the limit again afterwards.
  rlimit full = saved;
  full.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  int refused = 0;
  // Forty records of about 8,000 bytes come to some 320,000, far beyond the 65,536 a file may
  // reach. The padding letter changes from one write to the next, so a refused record cannot be
  // mistaken for the one before it.
  for (int i = 0; i < 40; ++i) {
    std::string record = R"({"Players":2,"pad":")" + std::string(8000, 'a' + i % 26) + "\"}";
    auto r = Put("7001", record);
    ASSERT_TRUE(r);
    if (r->status == 507) {
      ++refused;
      EXPECT_NE(r->body.find("\"error\""), std::string::npos);
      EXPECT_NE(Get("7001")->body, record) << "a refused record must not be served";
    } else {
      EXPECT_EQ(r->status, 200);
    }
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  // Without at least one refusal, the checks inside the loop would have passed without testing a
  // failed write.
  EXPECT_GT(refused, 0);
  // Read while the first server still runs and compared after the restart, so that an answer held
  // in memory but missing from the file would be found out.
  const std::string served = Get("7001")->body;
  db->Stop();
  db.reset();
  StartServer();
  EXPECT_EQ(Get("7001")->body, served) << "what was acknowledged is what survives";
}

TEST_F(PresenceDbTest, RefusedRequestsAreSummarisedNotLoggedOneByOne) {
  // The log is shared by the whole process, so lines from earlier tests must go before counting.
  Logger::Instance().Clear();
  for (int i = 0; i < 200; ++i) Get("7001", std::string(40, 'x'));
  size_t lines = 0;
  for (const LogLine& l : Logger::Instance().All())
    lines += l.text.find("refused") != std::string::npos;
  // At least one line must tell that requests were refused, and the upper bound of five leaves
  // room for a few summaries while still failing if the 200 refusals are logged singly.
  EXPECT_GE(lines, 1u);
  EXPECT_LE(lines, 5u) << "200 refused requests in well under a few seconds";
}

}  // namespace
}  // namespace estrada
