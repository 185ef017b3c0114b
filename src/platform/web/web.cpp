/*
 * Turns each request into a Job that one worker thread carries out with libcurl, and hands the
 * outcome back on the thread that calls Poll(). Send() checks the request and puts it in queue_;
 * Run() takes it from there, drives it as a Transfer and puts a Completion in completed_; Poll()
 * moves that into the WebRequest and runs its callback. mutex_ guards the two queues, the counters
 * and the options, and is not held while transfers run or a callback executes. A refused request
 * also goes through completed_, so its callback waits for Poll() too.
 */
#include "platform/web/web.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/engine/log.h"

namespace estrada {

namespace {

constexpr const char* kCancelled = "cancelled";
constexpr const char* kTooLarge = "response too large";
constexpr int kIdlePollMs = 1000;  // the worker sleeps this long at most when nothing happens
// Like a browser: more requests to one host wait for a free connection. Small embedded servers
// (the presence database) serve a kept-alive connection with one of a few threads each.
constexpr long kMaxConnectionsPerHost = 6;

void GlobalInit() {
  static std::once_flag once;
  // Never cleaned up: the worker of the process-wide client may outlive other static objects.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const char* MethodName(WebMethod method) {
  return method == WebMethod::Put ? "PUT" : "GET";
}

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also matches the terminating NUL of its string, so '\0' has to be ruled out first.
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// "Name: value", or nothing with `error` set when the header could smuggle in another line.
std::optional<std::string> HeaderLine(const std::string& name, const std::string& value,
                                      std::string& error) {
  if (name.empty()) {
    error = "invalid header: empty name";
    return std::nullopt;
  }
  for (char c : name) {
    if (!IsTokenChar(c)) {
      error = "invalid header name";
      return std::nullopt;
    }
  }
  for (char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') {
      error = "invalid header value for " + name;
      return std::nullopt;
    }
  }
  return name + ": " + value;
}

}  // namespace

void WebRequest::OnComplete(Callback callback) {
  // done_ and callback_ are used without a lock here and in Poll(), so call this on the polling
  // thread.
  if (done_) {
    if (callback) callback(*this);
    return;
  }
  callback_ = std::move(callback);
}

// One transfer on the worker: the easy handle and everything it points into.
struct Web::Transfer {
  uint64_t sequence = 0;  // send order, so that a shutdown cancels in the order requests were sent
  // libcurl reads job.body in place instead of copying it, so the job has to live as long as the
  // easy handle.
  Job job;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string response;
  bool too_large = false;
  char error_buffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The handle goes first because it still points to the header list, which libcurl does not
    // copy.
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    // With a limit of 65536 and 65000 bytes stored, a chunk of 536 still fits, while one of 537
    // aborts the transfer.
    size_t bytes = size * count;
    // Content-Length is checked up front (CURLOPT_MAXFILESIZE); this catches chunked bodies and
    // servers that send more than they announced.
    if (self->response.size() + bytes > self->job.body_limit) {
      self->too_large = true;
      return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    self->response.append(data, bytes);
    return bytes;
  }

  // False with error_buffer set when the handle cannot be configured.
  bool Setup() {
    easy = curl_easy_init();
    if (easy == nullptr) {
      std::snprintf(error_buffer, sizeof error_buffer, "out of memory");
      return false;
    }
    for (const auto& line : job.header_lines) {
      // A failed append returns null and leaves the old list intact, so headers is replaced only
      // on success and the destructor can still free it.
      curl_slist* grown = curl_slist_append(headers, line.c_str());
      if (grown == nullptr) {
        std::snprintf(error_buffer, sizeof error_buffer, "out of memory");
        return false;
      }
      headers = grown;
    }
    CURLcode rc = CURLE_OK;
    // After the first failure the remaining options are skipped and rc keeps that error.
    // curl_easy_setopt is variadic, so each value must already have the exact type the option
    // expects, hence the 0L and curl_off_t forms.
    auto set = [&](CURLoption option, auto value) {
      if (rc == CURLE_OK) rc = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_ERRORBUFFER, error_buffer);
    set(CURLOPT_URL, job.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, job.connect_timeout_ms);
    set(CURLOPT_TIMEOUT_MS, job.total_timeout_ms);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.ca_file.empty()) set(CURLOPT_CAINFO, job.ca_file.c_str());
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.body_limit));
    set(CURLOPT_WRITEFUNCTION, &Transfer::Write);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_USERAGENT, "estrada");
    set(CURLOPT_HTTPHEADER, headers);
    // POSTFIELDS sends the body from memory and CUSTOMREQUEST changes only the verb. The explicit
    // size lets the body contain NUL bytes.
    if (job.method == WebMethod::Put) {
      set(CURLOPT_CUSTOMREQUEST, "PUT");
      set(CURLOPT_POSTFIELDS, job.body.data());
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
    } else {
      set(CURLOPT_HTTPGET, 1L);
    }
    if (rc != CURLE_OK && error_buffer[0] == '\0') {
      std::snprintf(error_buffer, sizeof error_buffer, "%s", curl_easy_strerror(rc));
    }
    return rc == CURLE_OK;
  }

  Completion Finish(CURLcode result) {
    Completion done;
    done.request = job.request;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    done.response_code = code;
    // Tested first because a transfer stopped by Write() ends with a plain write error, whose
    // message would hide the real cause.
    if (too_large || result == CURLE_FILESIZE_EXCEEDED) {
      done.error = kTooLarge;
    } else if (result != CURLE_OK) {
      done.error = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(result);
    } else {
      // Redirects are not followed, so a 301 ends here as "HTTP 301" with its body kept. A
      // transfer that failed in the branches above hands over no body.
      done.succeeded = code >= 200 && code < 300;
      if (!done.succeeded) done.error = "HTTP " + std::to_string(code);
      done.body = std::move(response);
    }
    return done;
  }
};

Web& Web::Instance() {
  static Web web;
  return web;
}

Web::Web(Options options) : options_(options) {
  GlobalInit();
}

Web::~Web() {
  // Called before taking mutex_: it locks the mutex itself, and the worker needs it to record its
  // cancellations before it can be joined.
  StopWorker();
  std::lock_guard lock(mutex_);
  completed_.clear();
}

void Web::SetOptions(const Options& options) {
  std::lock_guard lock(mutex_);
  options_ = options;
}

Web::Options Web::options() const {
  std::lock_guard lock(mutex_);
  return options_;
}

std::shared_ptr<WebRequest> Web::Get(const std::string& url, const WebHeaders& headers,
                                     WebRequest::Callback on_complete) {
  return Send(WebMethod::Get, url, {}, headers, false, std::move(on_complete));
}

std::shared_ptr<WebRequest> Web::Put(const std::string& url, const std::string& body,
                                     const std::string& content_type, const WebHeaders& headers,
                                     WebRequest::Callback on_complete) {
  WebHeaders all;
  all.reserve(headers.size() + 1);
  // Goes through the same header check in Send() as the caller's own headers, so a line break in
  // the content type refuses the request.
  all.emplace_back("Content-Type", content_type);
  all.insert(all.end(), headers.begin(), headers.end());
  return Send(WebMethod::Put, url, body, std::move(all), false, std::move(on_complete));
}

std::shared_ptr<WebRequest> Web::GetImage(const std::string& url,
                                          WebRequest::Callback on_complete) {
  return Send(WebMethod::Get, url, {}, {}, true, std::move(on_complete));
}

std::shared_ptr<WebRequest> Web::Send(WebMethod method, const std::string& url, std::string body,
                                      WebHeaders headers, bool image,
                                      WebRequest::Callback on_complete) {
  // The constructor is private, which rules out make_shared. The request gets its own copies,
  // because body is moved into the job below.
  std::shared_ptr<WebRequest> request(new WebRequest(method, url, body, headers));
  request->callback_ = std::move(on_complete);

  Job job;
  job.request = request;
  job.method = method;
  job.body = std::move(body);
  std::string error;
  std::optional<std::string> normalized = NormalizeWebUrl(url, error);
  if (normalized) job.url = std::move(*normalized);
  for (const auto& [name, value] : headers) {
    // The first error wins: after a bad URL no header is looked at, and after a bad header the
    // rest are skipped.
    if (!error.empty()) break;
    if (auto line = HeaderLine(name, value, error)) job.header_lines.push_back(std::move(*line));
  }
  // libcurl would otherwise wait for a "100 Continue" before sending a larger body.
  if (method == WebMethod::Put) job.header_lines.push_back("Expect:");

  if (!error.empty()) {
    Log::Warning(std::string("web: refused ") + MethodName(method) + " " + RedactUrl(url) + ": " +
                 error);
    Completion refused;
    refused.request = request;
    refused.error = error;
    std::lock_guard lock(mutex_);
    // Counted even though nothing is sent, because Poll() subtracts one for every completion it
    // hands over.
    ++in_flight_;
    completed_.push_back(std::move(refused));
    completed_cv_.notify_all();
    return request;
  }

  std::lock_guard lock(mutex_);
  ++in_flight_;
  // The limits are copied into the job under the lock, so a later SetOptions() does not affect it.
  job.body_limit = image ? options_.image_limit : options_.body_limit;
  job.connect_timeout_ms = options_.connect_timeout_ms;
  job.total_timeout_ms = options_.total_timeout_ms;
  job.ca_file = options_.ca_file;
  // During a stop worker_ has already been moved away and looks idle, so without this test a
  // second worker would start and overwrite the multi_ that StopWorker() has yet to clean up.
  if (!stopping_) StartWorkerLocked();
  if (stopping_ || multi_ == nullptr) {
    // Sent from another thread while Shutdown() runs, or libcurl could not start.
    Completion failed;
    failed.request = request;
    failed.error = stopping_ ? kCancelled : "out of memory";
    completed_.push_back(std::move(failed));
    completed_cv_.notify_all();
    return request;
  }
  // Numbered under the same lock as the push, so queue order and sequence order agree.
  job.sequence = next_sequence_++;
  queue_.push_back(std::move(job));
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return request;
}

// The caller must hold mutex_. A joinable worker_ means one is already running; if libcurl gives
// no handle, multi_ stays null and Send() reports the failure.
void Web::StartWorkerLocked() {
  if (worker_.joinable()) return;
  multi_ = curl_multi_init();
  if (multi_ == nullptr) return;
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS,
                    kMaxConnectionsPerHost);
  worker_ = std::thread([this, multi = multi_] { Run(multi); });
}

void Web::StopWorker() {
  std::thread worker;
  {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) return;
    stopping_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // Moved to a local so that the join happens without mutex_, which the worker takes in its loop
    // and in Complete().
    worker = std::move(worker_);
  }
  worker.join();
  // The multi handle may go only after the join, as Run() uses it until it returns. Until
  // stopping_ is cleared here, Send() answers with "cancelled"; afterwards it can start a new
  // worker.
  std::lock_guard lock(mutex_);
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  multi_ = nullptr;
  stopping_ = false;
}

void Web::Shutdown() {
  StopWorker();
  // Delivers the cancellations. If Shutdown() is called from a completion callback, this returns
  // at once and they wait for the next Poll().
  Poll();
}

void Web::Run(void* multi_handle) {
  CURLM* multi = static_cast<CURLM*>(multi_handle);
  std::map<uint64_t, std::unique_ptr<Transfer>> active;  // by send order
  auto cancelled = [](const std::shared_ptr<WebRequest>& request) {
    Completion c;
    c.request = request;
    c.error = kCancelled;
    return c;
  };
  for (;;) {
    std::deque<Job> fresh;
    bool stop = false;
    {
      std::lock_guard lock(mutex_);
      // Takes the whole queue in one step, so that the lock is not held during setup and network
      // work.
      fresh.swap(queue_);
      stop = stopping_;
    }
    if (stop) {
      // The map yields active transfers by sequence, and fresh jobs have higher numbers, so
      // cancellations come out in send order: 3 and 5 active, then 6 and 7 fresh.
      for (auto& [sequence, transfer] : active) {
        curl_multi_remove_handle(multi, transfer->easy);
        Complete(cancelled(transfer->job.request));
      }
      for (auto& job : fresh) Complete(cancelled(job.request));
      return;
    }
    for (auto& job : fresh) {
      auto transfer = std::make_unique<Transfer>();
      transfer->sequence = job.sequence;
      transfer->job = std::move(job);
      if (!transfer->Setup() || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
        Completion failed;
        failed.request = transfer->job.request;
        failed.error = transfer->error_buffer[0] != '\0' ? transfer->error_buffer
                                                         : "could not start the transfer";
        Complete(std::move(failed));
        continue;
      }
      // Copied first because moving the pointer in the same call could empty it before its
      // sequence is read.
      uint64_t sequence = transfer->sequence;
      active.emplace(sequence, std::move(transfer));
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      void* owner = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
      auto* transfer = static_cast<Transfer*>(owner);
      CURLcode result = message->data.result;  // read before the handle is removed
      // The easy handle must leave the multi handle before the erase below destroys the Transfer
      // and cleans it up.
      curl_multi_remove_handle(multi, transfer->easy);
      Complete(transfer->Finish(result));
      // A copy, since erase takes its key by reference and the original lies inside the Transfer
      // being destroyed.
      uint64_t sequence = transfer->sequence;
      active.erase(sequence);
    }
    // Wakes early for new requests and shutdown (curl_multi_wakeup) and for libcurl's own timers.
    curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
  }
}

void Web::Complete(Completion completion) {
  std::lock_guard lock(mutex_);
  completed_.push_back(std::move(completion));
  completed_cv_.notify_all();
}

void Web::Apply(Completion& completion) {
  WebRequest& request = *completion.request;
  request.succeeded_ = completion.succeeded;
  request.response_code_ = completion.response_code;
  request.error_ = std::move(completion.error);
  // The bytes are copied before the next line moves the body away; the other order would leave
  // data_ without them.
  request.data_.assign(completion.body.begin(), completion.body.end());
  request.text_ = std::move(completion.body);
  request.done_ = true;
}

void Web::Poll() {
  if (polling_) return;
  std::deque<Completion> ready;
  {
    std::lock_guard lock(mutex_);
    // Only completions present now are delivered. Those arriving during the callbacks wait for the
    // next call, and callbacks can use Send() because the lock is free.
    ready.swap(completed_);
  }
  if (ready.empty()) return;
  polling_ = true;
  // If a callback throws, the completions not yet handed over go back to the front of the queue.
  struct Guard {
    Web& web;
    std::deque<Completion>& rest;
    // If A's callback throws with B and C left and D has arrived since, the queue becomes B, C, D.
    // A was already taken out and is not delivered again.
    ~Guard() {
      web.polling_ = false;
      if (rest.empty()) return;
      std::lock_guard lock(web.mutex_);
      web.completed_.insert(web.completed_.begin(), std::make_move_iterator(rest.begin()),
                            std::make_move_iterator(rest.end()));
    }
  } guard{*this, ready};
  while (!ready.empty()) {
    Completion completion = std::move(ready.front());
    ready.pop_front();
    std::shared_ptr<WebRequest> request = completion.request;
    Apply(completion);
    {
      std::lock_guard lock(mutex_);
      // Lowered before the callback runs, so InFlight() called there no longer counts this
      // request.
      --in_flight_;
    }
    // Taken out of the request before the call, so a callback that captures its own request leaves
    // no ownership cycle behind.
    WebRequest::Callback callback = std::move(request->callback_);
    request->callback_ = nullptr;
    if (callback) callback(*request);
  }
}

size_t Web::InFlight() const {
  std::lock_guard lock(mutex_);
  return in_flight_;
}

bool Web::WaitForCompletion(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before sleeping, so a result already waiting returns true at once.
  // With nothing sent, this blocks for the full timeout.
  return completed_cv_.wait_for(lock, timeout, [this] { return !completed_.empty(); });
}

}  // namespace estrada
