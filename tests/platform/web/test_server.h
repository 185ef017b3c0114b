/*
 * Serves fixed routes from a background thread, so that a client can be tested for plain, failing,
 * chunked and late answers. Handlers run on the server's threads while the test reads the results,
 * so the counters and the last request are shared under one mutex. The constructor returns once
 * the server is running, and the destructor frees held requests before it stops the server.
 */
#pragma once
// A real HTTP server on 127.0.0.1 (ephemeral port) for the web client's tests.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace estrada::testing {

// The bytes served by /bytes/N and /chunked/N: a pattern, so that a truncated or shifted body
// does not compare equal.
inline std::string PatternBytes(size_t n) {
  std::string out(n, '\0');
  // 251 is not a divisor of common buffer sizes, so a lost block shows: byte 256 is 5, not 0.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i % 251);
  return out;
}

class TestServer {
 public:
  struct Seen {
    std::string method, path, body, content_type, trace;
  };

  TestServer() {
    server_.set_tcp_nodelay(true);
    server_.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      res.set_content("hello world", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server_.Put("/record", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      res.set_content("{\"ok\":true}", "application/json");
    });
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(PatternBytes(std::stoul(req.matches[1])), "application/octet-stream");
    });
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // The provider runs after this handler has returned, so the lambda shares ownership of the
      // body.
      auto body = std::make_shared<std::string>(PatternBytes(std::stoul(req.matches[1])));
      res.set_chunked_content_provider("application/octet-stream",
                                       [body](size_t offset, httplib::DataSink& sink) {
                                         // Sends at most 300 bytes a call: a 700-byte body goes
                                         // out as 300, 300 and 100. An empty body writes nothing
                                         // and is done at once.
                                         size_t n = std::min<size_t>(body->size() - offset, 300);
                                         if (n > 0) sink.write(body->data() + offset, n);
                                         if (offset + n >= body->size()) sink.done();
                                         return true;
                                       });
    });
    server_.Get(R"(/delay/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(req.matches[1])));
      res.set_content(req.matches[1], "text/plain");
    });
    // Answers only once Release() is called (or after 10 s, so a broken test cannot hang).
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++slow_started_;
      cv_.notify_all();
      // Waiting gives up the mutex, so other requests and Release can get in. Once released, later
      // requests pass straight through, as the flag is never reset.
      cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
      ++slow_finished_;
      res.set_content("late", "text/plain");
    });
    // Binding here, before the thread starts, makes the port known by the time Url is used.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~TestServer() {
    // Must come first, or a held /slow request could delay the shutdown until its own timeout.
    Release();
    server_.stop();
    // A std::thread that is still joinable when destroyed ends the program.
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  // Waits (up to 5 s) until n requests to /slow are being held.
  bool WaitSlowStarted(int n) {
    // The count never falls, so n includes requests that have already finished. Returns false on
    // timeout.
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return slow_started_ >= n; });
  }
  int slow_finished() {
    std::lock_guard lock(mutex_);
    return slow_finished_;
  }
  Seen last() {
    std::lock_guard lock(mutex_);
    return last_;
  }
  // Counts only the routes that call Record, which are /hello and /record.
  int hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }

 private:
  void Record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    ++hits_;
    last_ = {req.method, req.path, req.body, req.get_header_value("Content-Type"),
             req.get_header_value("X-Trace")};
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  int slow_started_ = 0;
  int slow_finished_ = 0;
  int hits_ = 0;
  Seen last_;
};

}  // namespace estrada::testing
