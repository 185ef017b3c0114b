#pragma once
// "yyyymmddThhmmssZ" for now, in UTC: the suffix of files moved aside.
#include <ctime>
#include <string>

namespace estrada {

inline std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace estrada
