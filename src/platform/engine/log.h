#pragma once
// One logger for the whole process. The game's log texts are written verbatim; tests and the
// automation console read the captured lines back.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace estrada {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Logger {
 public:
  static Logger& Instance();

  void Write(LogLevel level, std::string_view text);
  // Written like any line, and to stderr even when echo is off.
  void WriteAlways(LogLevel level, std::string_view text);

  // Lines written since the previous call (the console's `log`, and tests).
  std::vector<LogLine> TakeNew();
  // Every line kept so far (bounded: the oldest are dropped past a large cap).
  std::vector<LogLine> All() const;
  bool Contains(std::string_view fragment) const;
  void Clear();

  // Echo each line to stderr as it is written (off by default in tests, on in the game).
  void SetEcho(bool echo);

 private:
  void Append(LogLevel level, std::string_view text, bool always);

  mutable std::mutex mutex_;  // web workers may log from their thread
  std::vector<LogLine> lines_;
  size_t taken_ = 0;
  bool echo_ = false;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// An error the person running the program must see whatever the echo setting (a headless run's
// console only shows the log when asked): the save data's failures.
void ErrorAlways(std::string_view text);
}  // namespace Log

}  // namespace estrada
