#include "app/console_line.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace estrada {

namespace {

// The console's white space: ASCII only, whatever locale the process runs in, so that the
// split words and the rest of a line agree on where a word ends.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

ConsoleCall ReadConsoleLine(const std::string& raw) {
  ConsoleCall call;
  call.line = raw;
  std::string& line = call.line;
  if (size_t hash = line.find('#'); hash != std::string::npos) {
    // A '#' starts a comment, except inside the text of `type`.
    if (SplitWords(std::string_view(line).substr(0, hash)).empty() || line.rfind("type", 0) != 0)
      line.resize(hash);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  call.words = SplitWords(line);
  return call;
}

std::string RestOfLine(std::string_view line, size_t skip) {
  size_t i = 0;
  for (size_t w = 0; w < skip; ++w) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
  }
  // The one separating space; with nothing skipped there is none to drop.
  if (skip > 0 && i < line.size()) ++i;
  return std::string(line.substr(i));
}

bool ParseNumber(std::string_view s, double& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  // Up to where a float rounds to its largest value rather than to infinity: FLT_MAX printed
  // with nine digits (3.40282347e+38) lies just past FLT_MAX and must read back.
  constexpr double kFloatLimit = 0x1.ffffffp127;
  return r.ec == std::errc() && r.ptr == end && std::fabs(v) < kFloatLimit;
}

bool ParseWhole(std::string_view s, long long& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

bool ParseClock(std::string_view s, int& hour, int& minute) {
  const size_t colon = s.find(':');
  long long h = -1, m = -1;
  if (colon == std::string_view::npos || !ParseWhole(s.substr(0, colon), h) ||
      !ParseWhole(s.substr(colon + 1), m) || h < 0 || h > 23 || m < 0 || m > 59)
    return false;
  hour = static_cast<int>(h);
  minute = static_cast<int>(m);
  return true;
}

std::string FormatNumber(double v) {
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

namespace console_args {

bool Seconds(Call& c) {
  double s = 0;
  if (c.argc() != 1 || !ParseNumber(c.arg(0), s) || s < 0) return false;
  // Frames must fit the frame counter: past that a wait would wrap to nothing.
  const double frames = std::round(s * 60.0);
  if (!(frames < 9.2e18)) return false;
  c.numbers = {s};
  c.count = static_cast<long long>(frames);
  return true;
}

bool RealSeconds(Call& c) {
  return Seconds(c) && c.numbers[0] <= 60;
}

// Each within a million (metres, degrees): far past the map, and well inside what a float
// holds, where 1e39 would already be an infinity that the physics then spreads to everything it
// touches.
bool PositionAndOptionalYaw(Call& c) {
  constexpr double kLimit = 1e6;
  if (!(c.argc() == 4 ? Numbers<1, 3>(c) : c.argc() == 5 && Numbers<1, 4>(c))) return false;
  for (double v : c.numbers)
    if (!(std::fabs(v) <= kLimit)) return false;
  return true;
}

bool ColourArgs(Call& c) {
  return c.argc() == 0 || Numbers<0, 3>(c);
}

bool FrameTimeArgs(Call& c) {
  if (c.argc() == 2 && c.arg(1) != "passes") return false;
  return (c.argc() == 1 || c.argc() == 2) && ParseWhole(c.arg(0), c.count) && c.count >= 1;
}

bool AppEventName(Call& c) {
  if (c.argc() != 1) return false;
  for (const char* e : {"quit", "pause", "resume", "blur", "focus"})
    if (c.arg(0) == e) return true;
  return false;
}

bool OptionalLitres(Call& c) {
  if (c.argc() == 0) return true;
  return Numbers<0, 1>(c) && c.numbers[0] >= 0;
}

bool TrafficArgs(Call& c) {
  if (c.argc() == 0 || (c.argc() == 1 && (c.arg(0) == "on" || c.arg(0) == "off"))) return true;
  if (c.argc() != 4 || c.arg(0) != "clear" || !Numbers<1, 3>(c)) return false;
  for (double v : c.numbers)
    if (!(std::fabs(v) <= 1e6)) return false;
  return c.numbers[2] >= 0;
}

bool OnlineOrOffline(Call& c) {
  return c.argc() == 1 && (c.arg(0) == "online" || c.arg(0) == "offline");
}

bool NetIdAndCommand(Call& c) {
  return c.argc() >= 2 && ParseWhole(c.arg(0), c.count);
}

}  // namespace console_args

}  // namespace estrada
