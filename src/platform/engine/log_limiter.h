#pragma once
// Keeps what remote peers make us log bounded: a message of one kind from one source (an address,
// a connection) is written at most once an interval; the repeats in between are counted, and the
// count is written with the next line of that kind, or by Flush once the interval has passed, as
// "<message> (and N more like it from <source> in the last S s)".
//
// Thread-safe: the presence database logs from its server thread, the game server from its main
// thread. The table of sources is bounded too; past the cap, new sources share one entry. Counts
// that are due are written by the next Write through the same limiter, or by FlushAll, which a
// server loop calls once a frame for every limiter in the process.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/log.h"

namespace estrada {

class LogLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LogLimiter(Clock::duration interval = std::chrono::seconds(1), size_t maxSources = 256);
  ~LogLimiter();
  LogLimiter(const LogLimiter&) = delete;
  LogLimiter& operator=(const LogLimiter&) = delete;

  // `kind` names the message family ("refused request"), `source` where it came from; `text` is
  // the whole line as it would be logged without a limiter.
  void Write(LogLevel level, std::string_view kind, std::string_view source, std::string_view text,
             Clock::time_point now = Clock::now());
  // Writes the counts whose interval has passed and forgets quiet sources.
  void Flush(Clock::time_point now = Clock::now());
  // Flush on every limiter that exists.
  static void FlushAll(Clock::time_point now = Clock::now());

  // Lines held back so far (for tests and figures).
  uint64_t suppressed() const;

 private:
  struct Entry {
    Clock::time_point windowStart;
    LogLevel level = LogLevel::Info;
    std::string lastText;
    uint64_t repeats = 0;  // held back since windowStart
  };
  using Key = std::pair<std::string, std::string>;
  void Summarise(const Key& key, Entry& e, Clock::time_point now);
  void FlushLocked(Clock::time_point now);

  const Clock::duration interval_;
  const size_t maxSources_;
  mutable std::mutex mutex_;
  std::map<Key, Entry> entries_;
  uint64_t suppressed_ = 0;
  Clock::time_point lastFlush_{};
};

}  // namespace estrada
