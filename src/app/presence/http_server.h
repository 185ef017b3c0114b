#pragma once
// A small HTTP/1.1 server on one thread and epoll, made to stay answerable under hostile load: a
// connection costs a few kilobytes and no thread, so a thousand slow or idle connections do not
// starve anyone. Every phase of a connection has a deadline (the whole head, the whole body, the
// idle wait between keep-alive requests, the write of a reply), each address may hold only so many
// connections, and the listen backlog is the system's maximum. The port is bound exclusively: a
// second server on a busy port fails instead of sharing it.
//
// Requests are read by HttpRequestParser; the owner sees the head first (OnHead may answer at once,
// and then the body is never read) and then the whole request (OnRequest). Both run on the
// server's thread, one at a time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/presence/http_request.h"
#include "platform/engine/log_limiter.h"

namespace estrada {

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

struct HttpServerLimits {
  HttpLimits request;
  size_t maxConnections = 4096;  // lowered to what the process's file limit allows
  size_t maxPerAddress = 64;
  std::chrono::milliseconds headTimeout{10000};   // from the first byte to the end of the head
  std::chrono::milliseconds bodyTimeout{15000};   // from the end of the head to the end of the body
  std::chrono::milliseconds idleTimeout{5000};    // a connection with no request under way
  std::chrono::milliseconds writeTimeout{10000};  // to hand a reply to a slow reader
  std::chrono::milliseconds lingerTime{1000};     // draining a refused body before closing
};

class HttpServer {
 public:
  using HeadHandler = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  HttpServer(HttpServerLimits limits, HeadHandler onHead, Handler onRequest);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens (port 0 = any free port). The bound port, or -1 with `error` set.
  int Listen(const std::string& address, int port, std::string* error);
  // Serves until Stop; returns at once when not listening.
  void Run();
  // From any thread.
  void Stop();
  bool running() const { return running_; }

  // Connections open now (for tests and figures).
  size_t ConnectionCount() const { return open_; }

 private:
  struct Connection;
  using Clock = std::chrono::steady_clock;
  void Accept(Clock::time_point now);
  void OnReadable(Connection& c, Clock::time_point now);
  void OnWritable(Connection& c, Clock::time_point now);
  void Process(Connection& c, Clock::time_point now);
  void Respond(Connection& c, const HttpResponse& r, bool close, Clock::time_point now);
  void Refuse(Connection& c, int status, const std::string& why, Clock::time_point now);
  void Watch(Connection& c);
  void Close(int fd);
  void Sweep(Clock::time_point now);

  HttpServerLimits limits_;
  HeadHandler onHead_;
  Handler onRequest_;
  int listen_ = -1;
  int epoll_ = -1;
  int wake_ = -1;  // eventfd written by Stop
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  std::atomic<size_t> open_{0};
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  std::unordered_map<std::string, size_t> perAddress_;
  LogLimiter log_;
};

}  // namespace estrada
