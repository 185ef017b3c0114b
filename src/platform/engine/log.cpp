/*
 * Keeps the process's log lines in memory behind one mutex and can echo them to stderr. The
 * functions in Log go through the single Logger, and both of its write paths end in Append, which
 * stores the line before it prints. taken_ is an index into lines_ marking what TakeNew has handed
 * out, so code that shortens lines_ must move it too.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace estrada {

namespace {
constexpr size_t kMaxLines = 200000;
}

Logger& Logger::Instance() {
  static Logger logger;
  return logger;
}

void Logger::Write(LogLevel level, std::string_view text) {
  Append(level, text, false);
}

void Logger::WriteAlways(LogLevel level, std::string_view text) {
  Append(level, text, true);
}

void Logger::Append(LogLevel level, std::string_view text, bool always) {
  std::lock_guard lock(mutex_);
  if (lines_.size() >= kMaxLines) {
    size_t drop = kMaxLines / 2;
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    // The index moves back with the lines: at 150000 taken, dropping 100000 leaves 50000. If it
    // stood inside the dropped half it becomes 0, and TakeNew misses the untaken lines dropped
    // there.
    taken_ = taken_ > drop ? taken_ - drop : 0;
  }
  lines_.push_back({level, std::string(text)});
  if (echo_ || always) {
    const char* tag = level == LogLevel::Error     ? "error: "
                      : level == LogLevel::Warning ? "warning: "
                                                   : "";
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
  }
}

std::vector<LogLine> Logger::TakeNew() {
  std::lock_guard lock(mutex_);
  std::vector<LogLine> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return out;
}

std::vector<LogLine> Logger::All() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Logger::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Logger::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  taken_ = 0;
}

void Logger::SetEcho(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

namespace Log {
void Info(std::string_view text) {
  Logger::Instance().Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
  Logger::Instance().Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
  Logger::Instance().Write(LogLevel::Error, text);
}
void ErrorAlways(std::string_view text) {
  Logger::Instance().WriteAlways(LogLevel::Error, text);
}
}  // namespace Log

}  // namespace estrada
