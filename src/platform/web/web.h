#pragma once
// HTTP requests for the game: GET of records, PUT of JSON records, image downloads.
//
// Transfers run on one worker thread (libcurl multi). Their results are handed over to the game in
// Web::Poll(), which the engine calls once a frame on the main thread: only there does a request
// become done and only there do completion callbacks run, so game code never sees a request
// half-written by the worker.
//
// Safety limits: http and https only (no redirects), TLS verification on, a connect and a total
// timeout, a cap on the response body (records and images have their own caps) and at most six
// connections to one host, the rest waiting their turn. A URL that is not an absolute http(s) URL
// fails without touching the network. URLs are logged only through RedactUrl, because the record
// addresses carry the database token in their query string.
//
// Internet reachability (platform/web/reachability.h) is deliberately not consulted here: a
// request goes out whenever the caller sends it, even while reachability is forced offline, so the
// game decides for itself whether to ask.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/web/url.h"

namespace estrada {

enum class WebMethod { Get, Put };

// Extra request headers, sent in order. Names and values are checked: a CR, LF or NUL anywhere,
// or a name that is not an HTTP token, fails the request before it is sent.
using WebHeaders = std::vector<std::pair<std::string, std::string>>;

class WebRequest {
 public:
  using Callback = std::function<void(WebRequest&)>;

  WebMethod method() const { return method_; }
  const std::string& url() const {
    return url_;
  }  // as given, secrets included: log RedactUrl(url())
  const std::string& body() const { return body_; }  // the request body (PUT)
  const WebHeaders& headers() const { return headers_; }

  // Results. They change only inside Web::Poll() (or Web::Shutdown()), on the thread calling it.
  bool isDone() const { return done_; }
  // The transfer completed and the server answered 2xx.
  bool succeeded() const { return succeeded_; }
  // The HTTP status, 0 when no response arrived.
  long responseCode() const { return response_code_; }
  // Empty on success; otherwise libcurl's message, "HTTP <status>", "response too large",
  // "cancelled" or the reason the request was refused.
  const std::string& error() const { return error_; }
  // The response body (also kept for non-2xx answers), as text and as bytes.
  const std::string& text() const { return text_; }
  const std::vector<uint8_t>& data() const { return data_; }

  // Runs once, inside the Web::Poll() that completes the request; at once when it is already
  // done. Replaces any callback set before.
  void OnComplete(Callback callback);

 private:
  friend class Web;
  WebRequest(WebMethod method, std::string url, std::string body, WebHeaders headers)
      : method_(method),
        url_(std::move(url)),
        body_(std::move(body)),
        headers_(std::move(headers)) {}

  WebMethod method_;
  std::string url_;
  std::string body_;
  WebHeaders headers_;
  Callback callback_;

  bool done_ = false;
  bool succeeded_ = false;
  long response_code_ = 0;
  std::string error_;
  std::string text_;
  std::vector<uint8_t> data_;
};

class Web {
 public:
  struct Options {
    long connect_timeout_ms = 5000;
    long total_timeout_ms = 15000;
    size_t body_limit = 64 * 1024;         // bytes, records and other text
    size_t image_limit = 8 * 1024 * 1024;  // bytes, GetImage
    // PEM file of certificate authorities to trust instead of the system's (a self-hosted database
    // with its own authority, tests); empty = the system store.
    std::string ca_file;
  };

  // The process-wide client the game uses.
  static Web& Instance();

  Web() : Web(Options{}) {}
  explicit Web(Options options);
  ~Web();  // stops the worker; requests still pending are dropped without their callbacks
  Web(const Web&) = delete;
  Web& operator=(const Web&) = delete;

  // Applies to requests sent afterwards.
  void SetOptions(const Options& options);
  Options options() const;

  std::shared_ptr<WebRequest> Get(const std::string& url, const WebHeaders& headers = {},
                                  WebRequest::Callback on_complete = {});
  std::shared_ptr<WebRequest> Put(const std::string& url, const std::string& body,
                                  const std::string& content_type = "application/json",
                                  const WebHeaders& headers = {},
                                  WebRequest::Callback on_complete = {});
  // A GET with the image body limit instead of the record one.
  std::shared_ptr<WebRequest> GetImage(const std::string& url,
                                       WebRequest::Callback on_complete = {});

  // Hands finished requests to the game in the order they finished: sets their results, marks
  // them done, runs their callbacks. Call once a frame on the main thread. Callbacks may send new
  // requests; a Poll() from inside a callback does nothing.
  void Poll();

  // Stops the worker: every request not yet finished fails with "cancelled", and all finished
  // requests are handed over as in Poll(). Does not wait for any server. A later request starts
  // the worker again.
  void Shutdown();

  // Requests sent and not yet handed over by Poll().
  size_t InFlight() const;

  // Blocks until some finished request awaits Poll(), or the timeout passes; true if one does.
  // For tests and tools that have no frame loop.
  bool WaitForCompletion(std::chrono::milliseconds timeout);

 private:
  // What the worker needs of a request, copied so that it never touches the request itself.
  struct Job {
    std::shared_ptr<WebRequest> request;  // kept alive until handed over; not read by the worker
    uint64_t sequence = 0;
    WebMethod method = WebMethod::Get;
    std::string url;  // normalised
    std::string body;
    std::vector<std::string> header_lines;
    size_t body_limit = 0;
    long connect_timeout_ms = 0;
    long total_timeout_ms = 0;
    std::string ca_file;
  };
  struct Completion {
    std::shared_ptr<WebRequest> request;
    bool succeeded = false;
    long response_code = 0;
    std::string error;
    std::string body;
  };
  struct Transfer;

  std::shared_ptr<WebRequest> Send(WebMethod method, const std::string& url, std::string body,
                                   WebHeaders headers, bool image, WebRequest::Callback cb);
  void StartWorkerLocked();
  void StopWorker();
  void Run(void* multi);
  void Complete(Completion completion);
  static void Apply(Completion& completion);

  mutable std::mutex mutex_;
  std::condition_variable completed_cv_;
  Options options_;
  std::deque<Job> queue_;             // sent, not yet picked up by the worker
  std::deque<Completion> completed_;  // finished, not yet handed over
  size_t in_flight_ = 0;
  bool stopping_ = false;
  uint64_t next_sequence_ = 0;
  void* multi_ = nullptr;  // CURLM*, alive while the worker runs
  std::thread worker_;
  bool polling_ = false;  // main thread only
};

}  // namespace estrada
