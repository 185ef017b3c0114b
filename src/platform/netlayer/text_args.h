#pragma once
// A command's arguments typed as words (the automation console's `netcmd`): each wire kind read
// from its text form, so that any command can be sent by name with the argument types it
// declares. Numbers must be whole words and finite; bools are "true" or "false"; a text is one
// word, or every word left when it is the last argument.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "platform/engine/math.h"
#include "platform/netlayer/wire.h"

namespace estrada::text_args {

struct Cursor {
  std::span<const std::string> words;
  size_t at = 0;
  bool last = false;  // reading the command's last argument
  const std::string* Next() { return at < words.size() ? &words[at++] : nullptr; }
};

inline bool ParseWord(const std::string* w, long long& v) {
  if (!w) return false;
  const char* end = w->data() + w->size();
  auto r = std::from_chars(w->data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}
inline bool ParseWord(const std::string* w, double& v) {
  if (!w) return false;
  const char* end = w->data() + w->size();
  auto r = std::from_chars(w->data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

inline bool Parse(Cursor& c, int32_t& v) {
  long long n = 0;
  if (!ParseWord(c.Next(), n) || n < std::numeric_limits<int32_t>::min() ||
      n > std::numeric_limits<int32_t>::max())
    return false;
  v = static_cast<int32_t>(n);
  return true;
}
inline bool Parse(Cursor& c, uint32_t& v) {
  long long n = 0;
  if (!ParseWord(c.Next(), n) || n < 0 || n > std::numeric_limits<uint32_t>::max()) return false;
  v = static_cast<uint32_t>(n);
  return true;
}
inline bool Parse(Cursor& c, float& v) {
  double d = 0;
  if (!ParseWord(c.Next(), d)) return false;
  v = static_cast<float>(d);
  return true;
}
inline bool Parse(Cursor& c, bool& v) {
  const std::string* w = c.Next();
  if (!w || (*w != "true" && *w != "false")) return false;
  v = *w == "true";
  return true;
}
// One word; the last argument takes every word left, spaces between.
inline bool Parse(Cursor& c, std::string& v) {
  const std::string* w = c.Next();
  if (!w) return false;
  v = *w;
  while (c.last && (w = c.Next())) v += " " + *w;
  return true;
}
inline bool Parse(Cursor& c, NetText& v) {
  std::string s;
  if (!Parse(c, s)) return false;
  v = std::move(s);
  return true;
}
inline bool Parse(Cursor& c, Vec3& v) {
  return Parse(c, v.x) && Parse(c, v.y) && Parse(c, v.z);
}
inline bool Parse(Cursor& c, Quat& q) {
  return Parse(c, q.x) && Parse(c, q.y) && Parse(c, q.z) && Parse(c, q.w);
}

// How one kind is written in a usage line.
template <class T>
const char* UsageOf() {
  if constexpr (std::is_same_v<T, bool>)
    return "true|false";
  else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>)
    return "N";
  else if constexpr (std::is_same_v<T, float>)
    return "V";
  else if constexpr (std::is_same_v<T, Vec3>)
    return "X Y Z";
  else if constexpr (std::is_same_v<T, Quat>)
    return "X Y Z W";
  else
    return "TEXT";
}

template <class Tuple, size_t... I>
bool ParseEach(Cursor& c, Tuple& args, std::index_sequence<I...>) {
  return ((c.last = I + 1 == sizeof...(I), Parse(c, std::get<I>(args))) && ...);
}

// Every argument of the tuple from the words, and no word left over.
template <class Tuple>
bool ParseAll(std::span<const std::string> words, Tuple& args) {
  Cursor c{words};
  constexpr size_t n = std::tuple_size_v<Tuple>;
  return ParseEach(c, args, std::make_index_sequence<n>{}) && c.at == words.size();
}

template <class... Args>
std::string Usage() {
  std::string out;
  ((out += (out.empty() ? "" : " ") + std::string(UsageOf<std::decay_t<Args>>())), ...);
  return out;
}

}  // namespace estrada::text_args
