#pragma once
// The local presence database: JSON records by path over HTTP, in the REST form the game speaks
// to a cloud database (GET and PUT of "/<path>.json?auth=<token>"), kept in a SQLite store.
//
//   GET  /7001.json?auth=T   -> 200 and the record, or 200 and null when there is none
//   PUT  /7001.json?auth=T   -> the body must be JSON; 200 and the record as stored
//   a wrong or missing token -> 401 {"error":"Permission denied"}, nothing read or written
//   a path outside [A-Za-z0-9_-] segments, or a body that is not JSON -> 400, nothing written
//
// Requests are served on the server's worker threads; one lock keeps the store single-threaded.
// Every PUT is flushed before it is answered, so an acknowledged write survives a crash.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace estrada {

class Store;

class PresenceDatabase {
 public:
  static constexpr size_t kMaxBody = 64 * 1024;  // bytes of one record
  static constexpr size_t kMaxPath = 256;        // characters

  // Opens (or creates) the records file; nullptr, logged, when it cannot be opened.
  static std::unique_ptr<PresenceDatabase> Open(const std::filesystem::path& file,
                                                std::string token);
  ~PresenceDatabase();
  PresenceDatabase(const PresenceDatabase&) = delete;
  PresenceDatabase& operator=(const PresenceDatabase&) = delete;

  // Record paths are "/"-separated segments of letters, digits, '_' and '-'.
  static bool ValidPath(std::string_view path);
  bool Authorised(std::string_view token) const;

  std::optional<std::string> Get(const std::string& path);
  // False (nothing written) when the body is not JSON; `stored` gets the record as kept.
  bool Put(const std::string& path, std::string_view body, std::string* stored = nullptr);
  // Writes {"Players":0} under each port in [first, last] that has no record yet, so a fresh
  // server list reads counts rather than nothing.
  void SeedPorts(int first, int last);

  // Serves on address:port (0 = any free port) on a thread of its own. The bound port, or -1.
  int Start(const std::string& address, int port);
  void Stop();
  bool running() const;

 private:
  PresenceDatabase(std::unique_ptr<Store> store, std::string token);

  std::mutex mutex_;
  std::unique_ptr<Store> store_;
  std::string token_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace estrada
