#pragma once
// How the console reads one line: the comment cut off, the words split at white space, and the
// checks and conversions the command table's argument parsers share. Nothing here touches the
// engine, so a unit test and the fuzz target can feed it any bytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace estrada {

// One command line, split: what an argument parser checks and converts, and a handler reads.
struct ConsoleCall {
  std::string line;                // as typed, the comment and a final carriage return removed
  std::vector<std::string> words;  // words[0] is the command's name
  std::vector<double> numbers;     // the arguments a parser converted, in order
  long long count = 0;             // a whole-number argument a parser converted
  size_t argc() const { return words.empty() ? 0 : words.size() - 1; }
  const std::string& arg(size_t i) const { return words[i + 1]; }
};

// The words of a text, split at ASCII white space.
std::vector<std::string> SplitWords(std::string_view text);

// A raw line as the console reads it. '#' starts a comment, except on a `type` line, whose text
// may hold one; a line of only white space or comment has no words.
ConsoleCall ReadConsoleLine(const std::string& raw);

// The text after the first `skip` words of the line, as typed, without the one space that
// separates it from them.
std::string RestOfLine(std::string_view line, size_t skip);

// A number the game can hold: the whole word in decimal or exponent form, finite, and one a
// float holds (every value the console passes on ends in a float).
bool ParseNumber(std::string_view s, double& v);
// A whole number, the whole word, within a long long.
bool ParseWhole(std::string_view s, long long& v);
// A clock time "HH:MM", 00:00 to 23:59.
bool ParseClock(std::string_view s, int& hour, int& minute);

// How the console prints numbers: integral values without decimals, others with up to nine
// significant digits (enough to tell every single-precision value apart).
std::string FormatNumber(double v);

// The argument parsers of the command table's rows: each checks the words after the command's
// name and converts what its handler reads; false is a usage error.
namespace console_args {

using Call = ConsoleCall;

// Whatever follows is ignored (queries without arguments).
inline bool AnyArgs(Call&) {
  return true;
}
template <size_t N>
bool Exactly(Call& c) {
  return c.argc() == N;
}
template <size_t N>
bool AtLeast(Call& c) {
  return c.argc() >= N;
}
template <size_t N>
bool AtMost(Call& c) {
  return c.argc() <= N;
}
inline bool NameAndOptionalValue(Call& c) {
  return c.argc() == 1 || c.argc() == 2;
}

// A number of frames: a whole number, at least `Min`.
template <long long Min>
bool FrameCount(Call& c) {
  return c.argc() == 1 && ParseWhole(c.arg(0), c.count) && c.count >= Min;
}

// The last N words are numbers (after `First` others, such as an object's name).
template <size_t First, size_t N>
bool Numbers(Call& c) {
  if (c.argc() != First + N) return false;
  c.numbers.resize(N);
  for (size_t i = 0; i < N; ++i)
    if (!ParseNumber(c.arg(First + i), c.numbers[i])) return false;
  return true;
}

// Seconds of game time, not negative; also converted to frames of 1/60 s in `count`.
bool Seconds(Call& c);
// Wall-clock seconds, at most a minute: a script waits on what runs in real time, never forever.
bool RealSeconds(Call& c);
// An object's name, its position and, if given, a heading; each within a million.
bool PositionAndOptionalYaw(Call& c);
// Nothing, or a colour's three channels.
bool ColourArgs(Call& c);
// A number of frames, at least 1, then nothing or the word "passes".
bool FrameTimeArgs(Call& c);
// One of the window's events: quit, pause, resume, blur, focus.
bool AppEventName(Call& c);
// Nothing, or a quantity of fuel (not negative).
bool OptionalLitres(Call& c);
bool OnlineOrOffline(Call& c);
// Nothing, "on", "off", or "clear X Z R" with R not negative, all within a million metres.
bool TrafficArgs(Call& c);
// A network object's id, a command's name, then that command's own arguments.
bool NetIdAndCommand(Call& c);

}  // namespace console_args

}  // namespace estrada
