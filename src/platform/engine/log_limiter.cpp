/*
 * Holds back repeated log lines per kind and source, and later writes how many were held. Write
 * emits the first line for a key and opens a window; lines inside the window only raise a count,
 * which Summarise reports on a later Write or flush. Limiters register themselves in a
 * process-wide set so that FlushAll can reach them. Locks are taken in the order registry,
 * limiter, logger, and taking them the other way round could deadlock.
 */
#include "platform/engine/log_limiter.h"

#include <cstdio>
#include <set>
#include <vector>

namespace estrada {

namespace {
constexpr const char* kOtherSources = "other sources";

struct Registry {
  std::mutex mutex;
  std::set<LogLimiter*> all;
};
Registry& Limiters() {
  static Registry* registry = new Registry;  // outlives every static limiter
  return *registry;
}
}  // namespace

// A cap below 2 is raised, because one place is set aside and at least one must be left for a
// source of its own.
LogLimiter::LogLimiter(Clock::duration interval, size_t maxSources)
    : interval_(interval), maxSources_(maxSources < 2 ? 2 : maxSources) {
  std::lock_guard lock(Limiters().mutex);
  Limiters().all.insert(this);
}

LogLimiter::~LogLimiter() {
  // Waits for a running FlushAll, which would otherwise be left holding a pointer to a dead
  // limiter.
  std::lock_guard lock(Limiters().mutex);
  Limiters().all.erase(this);
}

void LogLimiter::FlushAll(Clock::time_point now) {
  std::lock_guard lock(Limiters().mutex);
  for (LogLimiter* l : Limiters().all) l->Flush(now);
}

void LogLimiter::Summarise(const Key& key, Entry& e, Clock::time_point now) {
  if (e.repeats == 0) return;
  const double seconds = std::chrono::duration<double>(now - e.windowStart).count();
  char span[32];
  std::snprintf(span, sizeof span, "%.1f", seconds);
  Logger::Instance().Write(e.level, e.lastText + " (and " + std::to_string(e.repeats) +
                                        " more like it from " + key.second + " in the last " +
                                        span + " s)");
  e.repeats = 0;
}

void LogLimiter::Write(LogLevel level, std::string_view kind, std::string_view source,
                       std::string_view text, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Comes before the lookup, since a flush may erase the very entry the iterator would point to.
  if (now - lastFlush_ >= interval_) FlushLocked(now);
  Key key{std::string(kind), std::string(source)};
  auto it = entries_.find(key);
  // One entry of the table is kept for the sources that do not fit in the rest.
  if (it == entries_.end() && entries_.size() >= maxSources_ - 1) {
    // Forget what has been quiet for an interval before folding a new source into the rest.
    for (auto e = entries_.begin(); e != entries_.end();) {
      if (now - e->second.windowStart >= interval_ && e->second.repeats == 0) {
        e = entries_.erase(e);
      } else {
        ++e;
      }
    }
    // Only the source is replaced, so lines of different kinds are still counted apart.
    if (entries_.size() >= maxSources_ - 1) key.second = kOtherSources;
    it = entries_.find(key);
  }
  if (it == entries_.end()) {
    Entry& e = entries_[key];
    e.windowStart = now;
    e.level = level;
    e.lastText = std::string(text);
    Logger::Instance().Write(level, text);
    return;
  }
  Entry& e = it->second;
  if (now - e.windowStart < interval_) {
    ++e.repeats;
    ++suppressed_;
    e.lastText = std::string(text);
    e.level = level;
    return;
  }
  // Reached when the window has passed but the last flush is recent: with a 1 s interval, a window
  // from 0 s and a flush at 0.5 s, a line at 1.2 s lands here.
  if (e.repeats > 0) {
    // This line is written with the count of those held back before it.
    e.lastText = std::string(text);
    e.level = level;
    Summarise(key, e, now);
  } else {
    Logger::Instance().Write(level, text);
  }
  e.windowStart = now;
}

void LogLimiter::Flush(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  FlushLocked(now);
}

void LogLimiter::FlushLocked(Clock::time_point now) {
  lastFlush_ = now;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    if (now - e.windowStart < interval_) {
      ++it;
      continue;
    }
    if (e.repeats > 0) {
      Summarise(it->first, e, now);
      // The summary counts as a written line, so it opens a new window. If nothing repeats in that
      // one, a later flush erases the entry.
      e.windowStart = now;
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
}

uint64_t LogLimiter::suppressed() const {
  std::lock_guard lock(mutex_);
  return suppressed_;
}

}  // namespace estrada
