/*
 * Runs the Web client against a local test server and checks what a caller sees of its requests.
 * Transfers finish on a worker, but a request changes to done, and its callback runs, when the
 * calling thread calls Poll; most tests therefore loop through PollUntilDone. The cases cover
 * answers, timeouts, size limits, refused input, callback order and shutdown. Where a test must
 * show that nothing was sent, it points URLs at a bare listening socket and then looks for a
 * waiting connection.
 */
#include "platform/web/web.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/engine/log.h"
#include "platform/web/test_server.h"

namespace estrada {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::PatternBytes;
using testing::TestServer;

// Keeps the tests quick and their bodies small. The two size limits differ, so a 4000-byte body
// can show which of them was applied.
Web::Options SmallLimits() {
  Web::Options options;
  options.connect_timeout_ms = 1000;
  options.total_timeout_ms = 3000;
  options.body_limit = 1000;
  options.image_limit = 5000;
  return options;
}

// Runs frames (Poll) until the request is done; false after 5 s.
bool PollUntilDone(Web& web, const std::shared_ptr<WebRequest>& request) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
    // The wait is cut into 20 ms steps so the deadline is checked again; Poll is the step that can
    // turn isDone() true.
    web.WaitForCompletion(std::chrono::milliseconds(20));
    web.Poll();
  }
  return request->isDone();
}

// A listening socket nobody answers on: shows whether anything tried to connect.
class Listener {
 public:
  Listener() {
    // Non-blocking, so that accept in SomeoneConnected returns at once when nobody is waiting.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still zero, which asks the system for a free one; getsockname reads back
    // the number it chose.
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~Listener() { Close(); }
  void Close() {
    // Resetting fd_ lets the destructor run after an explicit Close without closing a descriptor
    // number that may since belong to something else.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int port() const { return port_; }
  bool SomeoneConnected() {
    // The system completes connections into the listen queue by itself, so an attempt made earlier
    // is still found here. A call takes at most one connection off the queue.
    int client = accept(fd_, nullptr, nullptr);
    if (client >= 0) close(client);
    return client >= 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class WebTest : public ::testing::Test {
 protected:
  // The log is reached through a shared instance, so lines from an earlier test could otherwise
  // satisfy or break the checks on its contents.
  void SetUp() override { Logger::Instance().Clear(); }
  // Declared before web_, so the client is destroyed first and the server outlives its
  // connections.
  TestServer server_;
  Web web_{SmallLimits()};
};

TEST_F(WebTest, GetReturnsBodyAndSendsHeaders) {
  auto request = web_.Get(server_.Url("/hello"), {{"X-Trace", "abc 1"}});
  ASSERT_TRUE(PollUntilDone(web_, request));
  EXPECT_TRUE(request->succeeded());
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "hello world");
  EXPECT_EQ(std::string(request->data().begin(), request->data().end()), "hello world");
  EXPECT_EQ(server_.last().method, "GET");
  EXPECT_EQ(server_.last().trace, "abc 1");
  EXPECT_EQ(web_.InFlight(), 0u);
}

// The empty body is a case of its own: it must still go out as a PUT with its content type. The
// 100 KiB body is 102400 bytes, far above the response limit of 1000, which shows that the limit
// does not apply to what is sent.
TEST_F(WebTest, PutDeliversBodyAndContentType) {
  struct Case {
    std::string body, content_type;
  };
  // The large body is past the size at which libcurl would otherwise wait for "100 Continue".
  const Case cases[] = {{R"({"Players":3})", "application/json"},
                        {std::string(100 * 1024, 'x'), "text/plain"},
                        {"", "application/json"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content_type + " " + std::to_string(c.body.size()));
    auto request =
        web_.Put(server_.Url("/record?auth=tok"), c.body, c.content_type, {{"X-Trace", "put"}});
    ASSERT_TRUE(PollUntilDone(web_, request));
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->text(), R"({"ok":true})");
    auto seen = server_.last();
    EXPECT_EQ(seen.method, "PUT");
    // The query is not part of the path the server records, so "?auth=tok" is absent here.
    EXPECT_EQ(seen.path, "/record");
    EXPECT_EQ(seen.body, c.body);
    EXPECT_EQ(seen.content_type, c.content_type);
    EXPECT_EQ(seen.trace, "put");
  }
}

// An answer outside 2xx still completes the request: the code and the body stay readable, while
// succeeded() is false and error() holds, for example, "HTTP 404".
TEST_F(WebTest, NonSuccessAnswersAreDoneButFailed) {
  struct Case {
    std::string path;
    long code;
    std::string body;
  };
  // A redirect is not followed: it is an answer like any other non-2xx.
  const Case cases[] = {
      {"/missing", 404, "nope"}, {"/error", 500, "broken"}, {"/redirect", 302, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = web_.Get(server_.Url(c.path));
    ASSERT_TRUE(PollUntilDone(web_, request));
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->error(), "HTTP " + std::to_string(c.code));
    EXPECT_EQ(request->text(), c.body);
  }
  EXPECT_EQ(server_.hits(), 0) << "the redirect to /hello was followed";
}

TEST_F(WebTest, ConnectionRefusedFails) {
  Listener closed;
  int port = closed.port();
  // Taking a port from the system and then closing it gives an address where nothing listens, so
  // the connection attempt is refused rather than left to time out.
  closed.Close();
  auto request = web_.Get("http://127.0.0.1:" + std::to_string(port) + "/x");
  ASSERT_TRUE(PollUntilDone(web_, request));
  EXPECT_FALSE(request->succeeded());
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_THAT(request->error(), HasSubstr("connect"));
}

TEST_F(WebTest, SlowServerHitsTotalTimeout) {
  Web::Options options = SmallLimits();
  options.total_timeout_ms = 200;
  // The shorter limit must be set before the request is made. 200 ms is also well below the 1000
  // ms connect timeout, so the total timeout is the one that strikes.
  web_.SetOptions(options);
  auto request = web_.Get(server_.Url("/slow"));
  ASSERT_TRUE(PollUntilDone(web_, request));
  EXPECT_FALSE(request->succeeded());
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_THAT(request->error(), HasSubstr("timed out"));
  // The handler had not finished when the client gave up, so the error came from the client's
  // clock and not from a late answer.
  EXPECT_EQ(server_.slow_finished(), 0);
}

// A limit is inclusive: 1000 bytes fit and 1001 do not. With a chunked answer the size is unknown
// in advance, so the client has to notice the excess while receiving.
TEST_F(WebTest, BodyLimits) {
  struct Case {
    std::string path;
    bool image;
    size_t size;
    bool fits;
  };
  // Limits 1000 (records) and 5000 (images); /bytes announces its length, /chunked does not.
  const Case cases[] = {
      {"/bytes/", false, 1000, true},   {"/bytes/", false, 1001, false},
      {"/chunked/", false, 1000, true}, {"/chunked/", false, 1001, false},
      {"/bytes/", true, 5000, true},    {"/bytes/", true, 5001, false},
      {"/chunked/", true, 4000, true},  {"/chunked/", true, 5001, false},
  };
  for (const auto& c : cases) {
    std::string url = server_.Url(c.path + std::to_string(c.size));
    SCOPED_TRACE(url + (c.image ? " image" : ""));
    auto request = c.image ? web_.GetImage(url) : web_.Get(url);
    ASSERT_TRUE(PollUntilDone(web_, request));
    EXPECT_EQ(request->succeeded(), c.fits) << request->error();
    if (c.fits) {
      EXPECT_EQ(request->text(), PatternBytes(c.size));
      EXPECT_EQ(request->data().size(), c.size);
    } else {
      EXPECT_EQ(request->error(), "response too large");
      // No partial body is left behind: a caller gets the whole response or nothing.
      EXPECT_TRUE(request->data().empty());
    }
  }
}

// The refused URLs with a host and port mostly point at the listener, so a transfer started by
// mistake would leave a connection there. The header cases matter too: a line break inside a value
// would otherwise add a second header to the request.
TEST_F(WebTest, RefusesOtherSchemesAndBadInputWithoutTheNetwork) {
  Listener listener;
  std::string hostport = "127.0.0.1:" + std::to_string(listener.port());
  struct Case {
    std::string url;
    WebHeaders headers;
    std::string error;
  };
  const Case cases[] = {
      {"ftp://" + hostport + "/x", {}, "unsupported URL scheme \"ftp\""},
      {"file:///etc/passwd", {}, "unsupported URL scheme \"file\""},
      {"dict://" + hostport + "/d", {}, "unsupported URL scheme"},
      {"gopher://" + hostport + "/", {}, "unsupported URL scheme"},
      {"ftp://user:secret@" + hostport + "/x?auth=TOKEN123", {}, "unsupported URL scheme"},
      {"not a url", {}, "malformed URL"},
      {hostport + "/no-scheme", {}, "malformed URL"},
      {"http://", {}, "malformed URL"},
      {"http://exa mple.com/", {}, "malformed URL"},
      {"", {}, "empty URL"},
      {"http://" + hostport + "/" + std::string(kMaxUrlLength, 'a'), {}, "URL too long"},
      {"http://" + hostport + "/h", {{"X-A", "1\r\nX-B: 2"}}, "invalid header value"},
      {"http://" + hostport + "/h", {{"Bad Name", "v"}}, "invalid header name"},
  };
  std::vector<std::shared_ptr<WebRequest>> requests;
  // Everything is queued before the single Poll, which shows that one frame can deliver the whole
  // batch of refusals.
  for (const auto& c : cases) requests.push_back(web_.Get(c.url, c.headers));
  // Refused before any transfer: one frame hands them over, with nothing waited for.
  web_.Poll();
  for (size_t i = 0; i < requests.size(); ++i) {
    // Shortened because one of the URLs is longer than kMaxUrlLength and would flood the failure
    // message.
    SCOPED_TRACE(cases[i].url.substr(0, 60));
    EXPECT_TRUE(requests[i]->isDone());
    EXPECT_FALSE(requests[i]->succeeded());
    EXPECT_EQ(requests[i]->responseCode(), 0);
    EXPECT_THAT(requests[i]->error(), HasSubstr(cases[i].error));
  }
  // A real request after them: once it is through, the worker has seen everything sent before.
  auto probe = web_.Get(server_.Url("/hello"));
  ASSERT_TRUE(PollUntilDone(web_, probe));
  EXPECT_FALSE(listener.SomeoneConnected());
  EXPECT_TRUE(Logger::Instance().Contains("web: refused GET ftp://" + hostport + "/x"));
  EXPECT_FALSE(Logger::Instance().Contains("secret"));
  EXPECT_FALSE(Logger::Instance().Contains("TOKEN123"));
}

// Separates the two stages of completion. WaitForCompletion reports that the worker has a result,
// yet the request still looks pending and counts as in flight until Poll hands it over.
TEST_F(WebTest, ResultsAppearOnlyInPollOnTheCallingThread) {
  std::thread::id callback_thread;
  int calls = 0;
  auto request = web_.Get(server_.Url("/hello"), {}, [&](WebRequest& r) {
    ++calls;
    callback_thread = std::this_thread::get_id();
    EXPECT_TRUE(r.isDone());
    EXPECT_EQ(r.text(), "hello world");
  });
  ASSERT_TRUE(web_.WaitForCompletion(std::chrono::seconds(5)));
  // Finished on the worker, but not handed over yet.
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->succeeded());
  EXPECT_EQ(request->text(), "");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(web_.InFlight(), 1u);
  web_.Poll();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callback_thread, std::this_thread::get_id());
  EXPECT_EQ(web_.InFlight(), 0u);
  // A further Poll must find nothing left to deliver, or callbacks would run twice.
  web_.Poll();
  EXPECT_EQ(calls, 1);
  // A callback set after completion runs at once.
  request->OnComplete([&](WebRequest&) { ++calls; });
  EXPECT_EQ(calls, 2);
}

// The slowest request is sent first, so sending order and completion order are opposite: 400, 200,
// 0 goes out and 0, 200, 400 comes back.
TEST_F(WebTest, CallbacksRunInCompletionOrder) {
  std::vector<std::string> order;
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const char* delay : {"400", "200", "0"}) {
    requests.push_back(web_.Get(server_.Url(std::string("/delay/") + delay)));
    // Attaching the callback after Get loses nothing: results are handed over in Poll on this same
    // thread, which has not run yet.
    requests.back()->OnComplete([&order](WebRequest& r) { order.push_back(r.text()); });
  }
  EXPECT_EQ(web_.InFlight(), 3u);
  // Waiting for requests[0] is enough because its 400 ms delay is the longest; the same polling
  // delivers the other two before it.
  ASSERT_TRUE(PollUntilDone(web_, requests[0]));
  EXPECT_EQ(order, (std::vector<std::string>{"0", "200", "400"}));
}

TEST_F(WebTest, ManyRequestsToOneHostAllComplete) {
  // More than the per-host connection cap and than the test server's threads: the extra requests
  // wait for a connection instead of stalling on a server busy with idle kept-alive ones.
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 20; ++i) requests.push_back(web_.Get(server_.Url("/hello")));
  for (const auto& r : requests) {
    // Polling for one request also delivers others that have finished, so later rounds of this
    // loop may find their request already done.
    ASSERT_TRUE(PollUntilDone(web_, r));
    EXPECT_TRUE(r->succeeded()) << r->error();
  }
  EXPECT_EQ(server_.hits(), 20);
}

// The second Get is made while Poll is still running the first callback, so the client must accept
// a new request in the middle of handing over results.
TEST_F(WebTest, CallbackMaySendTheNextRequest) {
  // The server list reads its records one after another, each from the previous one's callback.
  std::vector<long> codes;
  std::shared_ptr<WebRequest> second;
  auto first = web_.Get(server_.Url("/hello"), {}, [&](WebRequest& r) {
    codes.push_back(r.responseCode());
    second = web_.Get(server_.Url("/missing"), {},
                      [&](WebRequest& s) { codes.push_back(s.responseCode()); });
  });
  ASSERT_TRUE(PollUntilDone(web_, first));
  // Set inside the first callback, which has run by the time PollUntilDone returns; the check
  // guards the dereference that follows.
  ASSERT_TRUE(second);
  ASSERT_TRUE(PollUntilDone(web_, second));
  EXPECT_EQ(codes, (std::vector<long>{200, 404}));
}

TEST_F(WebTest, ShutdownCancelsRequestsInFlightWithoutWaitingForTheServer) {
  std::vector<std::shared_ptr<WebRequest>> requests;
  int callbacks = 0;
  for (int i = 0; i < 3; ++i)
    requests.push_back(web_.Get(server_.Url("/slow"), {}, [&](WebRequest&) { ++callbacks; }));
  // Without this wait Shutdown could run before the requests reached the server, and the test
  // would not show cancelling of transfers under way.
  ASSERT_TRUE(server_.WaitSlowStarted(3));
  web_.Shutdown();
  // The server still holds all three: Shutdown did not wait for their answers.
  EXPECT_EQ(server_.slow_finished(), 0);
  // No Poll stands between Shutdown and this check, so Shutdown itself completes the requests and
  // runs their callbacks.
  EXPECT_EQ(callbacks, 3);
  EXPECT_EQ(web_.InFlight(), 0u);
  for (const auto& r : requests) {
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->error(), "cancelled");
  }
  // The client is usable again afterwards.
  auto again = web_.Get(server_.Url("/hello"));
  ASSERT_TRUE(PollUntilDone(web_, again));
  EXPECT_TRUE(again->succeeded());
}

// Destroying the client differs from Shutdown: the request is dropped without being marked done.
// The caller's shared pointer keeps the request object readable after the client is gone. A
// separate client is used because web_ lives as long as the fixture.
TEST_F(WebTest, DestroyingTheClientWithRequestsInFlightDoesNotHang) {
  auto pending = std::make_unique<Web>(SmallLimits());
  auto request = pending->Get(server_.Url("/slow"));
  ASSERT_TRUE(server_.WaitSlowStarted(1));
  pending.reset();
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(server_.slow_finished(), 0);
}

}  // namespace
}  // namespace estrada
