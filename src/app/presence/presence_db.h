#pragma once
// The local presence database: JSON records by path over HTTP, in the REST form the game speaks
// to a cloud database (GET and PUT of "/<path>.json?auth=<token>"), kept in a SQLite store.
//
//   GET  /7001.json?auth=T   -> 200 and the record, or 200 and null when there is none
//   PUT  /7001.json?auth=T   -> the body must be JSON; 200 and the record as stored, where a
//                               value {".sv":"timestamp"} is kept as the time of the write
//                               (milliseconds since 1970, this database's clock)
//   a wrong or missing token -> 401 {"error":"Permission denied"}, decided from the head alone,
//                               before any of the body is read; nothing read or written
//   a path outside [A-Za-z0-9_-] segments, a body that is not JSON, an empty body, JSON nested
//   deeper than kMaxDepth, or both Content-Length and Transfer-Encoding -> 400, nothing written
//   a body over kMaxBody, however it is framed -> 413
//   a record the store could not make durable -> 507 {"error":...}, and the record is not kept
//
// Every reply carries a JSON body. Requests are served by HttpServer on a thread of its own; every
// PUT is flushed before it is answered, so an acknowledged write survives a crash.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/presence/http_server.h"

namespace estrada {

class Store;

class PresenceDatabase {
 public:
  static constexpr size_t kMaxBody = 64 * 1024;  // bytes of one record
  static constexpr size_t kMaxPath = 256;        // characters
  static constexpr int kMaxDepth = 32;           // nested arrays and objects in one record

  // Opens (or creates) the records file; nullptr, logged, when it cannot be opened.
  static std::unique_ptr<PresenceDatabase> Open(const std::filesystem::path& file,
                                                std::string token);
  // Over an in-memory store (fuzzing and tests of the request handling alone).
  static std::unique_ptr<PresenceDatabase> InMemory(std::string token);
  ~PresenceDatabase();
  PresenceDatabase(const PresenceDatabase&) = delete;
  PresenceDatabase& operator=(const PresenceDatabase&) = delete;

  // Record paths are "/"-separated segments of letters, digits, '_' and '-'.
  static bool ValidPath(std::string_view path);
  bool Authorised(std::string_view token) const;
  // True when `json` nests arrays and objects no deeper than `maxDepth` (strings are skipped;
  // the text need not be valid JSON). Linear, and without recursion whatever the input.
  static bool DepthWithin(std::string_view json, int maxDepth);

  enum class PutResult { Stored, NotJson, TooDeep, Empty, NotDurable };
  std::optional<std::string> Get(const std::string& path);
  // Nothing is kept unless Stored; `stored` gets the record as kept.
  PutResult Put(const std::string& path, std::string_view body, std::string* stored = nullptr);
  // Writes {"Players":0} under each port in [first, last] that has no record yet, so a fresh
  // server list reads counts rather than nothing.
  void SeedPorts(int first, int last);

  // The request handling itself, as the server calls it: the head alone (an answer means the
  // body is never read), then the whole request.
  std::optional<HttpResponse> CheckHead(const HttpRequest& request) const;
  HttpResponse Respond(const HttpRequest& request);

  // Serves on address:port (0 = any free port) on a thread of its own. The bound port, or -1
  // (logged) when the port is taken or cannot be bound.
  int Start(const std::string& address, int port, HttpServerLimits limits = {});
  void Stop();
  bool running() const;
  size_t ConnectionCount() const;

 private:
  PresenceDatabase(std::unique_ptr<Store> store, std::string token);

  std::mutex mutex_;
  std::unique_ptr<Store> store_;
  std::string token_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  mutable LogLimiter log_;
};

}  // namespace estrada
