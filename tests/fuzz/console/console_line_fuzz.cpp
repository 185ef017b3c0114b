// Fuzz entry point for how the console reads its lines: the input is split into lines as the
// console's reader splits a script, each read into a command's words, and every argument parser
// of the command table offered the call. Whatever the bytes, nothing crashes, and what is
// accepted holds what the handlers rely on: words without white space, a rest of the line that
// splits into the words after it, numbers a float holds, frame counts that are not negative,
// clock times on the clock, and printed numbers that read back as the same float.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/console_line.h"

namespace {

using estrada::ConsoleCall;
namespace args = estrada::console_args;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HasSpace(const std::string& w) {
  return w.find_first_of(" \t\n\v\f\r") != std::string::npos;
}

// What every handler does with its numbers in the end: a float.
void RequireFloats(const ConsoleCall& c) {
  for (double v : c.numbers) {
    Require(std::isfinite(v));
    const float f = static_cast<float>(v);
    Require(std::isfinite(f));
  }
}

// Offers the call to one parser on a fresh copy, as the console does once per line.
template <class Parser>
bool Offer(const ConsoleCall& base, Parser parse) {
  ConsoleCall c = base;
  const bool ok = parse(c);
  if (ok) RequireFloats(c);
  return ok;
}

void OneLine(const std::string& raw) {
  const ConsoleCall call = estrada::ReadConsoleLine(raw);
  for (const std::string& w : call.words) Require(!w.empty() && !HasSpace(w));
  Require(call.line.size() <= raw.size());
  if (call.words.empty()) return;

  // The rest after k words splits into exactly the words after the k-th.
  for (size_t k = 0; k <= call.words.size(); ++k) {
    const std::string rest = estrada::RestOfLine(call.line, k);
    Require(rest.size() <= call.line.size());
    Require(call.line.compare(call.line.size() - rest.size(), rest.size(), rest) == 0);
    const std::vector<std::string> after = estrada::SplitWords(rest);
    Require(after ==
            std::vector<std::string>(call.words.begin() + static_cast<long>(k), call.words.end()));
  }

  Offer(call, args::AnyArgs);
  Offer(call, args::Exactly<1>);
  Offer(call, args::Exactly<2>);
  Offer(call, args::AtLeast<1>);
  Offer(call, args::AtMost<1>);
  Offer(call, args::NameAndOptionalValue);
  Offer(call, args::ColourArgs);
  Offer(call, args::AppEventName);
  Offer(call, args::OnlineOrOffline);
  Offer(call, args::Numbers<1, 3>);
  Offer(call, args::Numbers<0, 3>);
  Offer(call, args::OptionalLitres);
  for (long long min : {0LL, 1LL}) {
    ConsoleCall c = call;
    if (min == 0 ? args::FrameCount<0>(c) : args::FrameCount<1>(c)) Require(c.count >= min);
  }
  for (auto seconds : {args::Seconds, args::RealSeconds}) {
    ConsoleCall c = call;
    if (seconds(c)) {
      RequireFloats(c);
      Require(c.numbers.size() == 1 && c.numbers[0] >= 0 && c.count >= 0);
    }
  }
  {
    ConsoleCall c = call;
    if (args::PositionAndOptionalYaw(c)) {
      RequireFloats(c);
      for (double v : c.numbers) Require(std::fabs(v) <= 1e6);
    }
  }
  {
    ConsoleCall c = call;
    if (args::NetIdAndCommand(c)) Require(c.argc() >= 2);
  }

  for (const std::string& w : call.words) {
    int h = -1, m = -1;
    if (estrada::ParseClock(w, h, m)) Require(h >= 0 && h <= 23 && m >= 0 && m <= 59);
    double v = 0;
    if (estrada::ParseNumber(w, v)) {
      // Printed as the console prints it, the value reads back as the same float.
      const float f = static_cast<float>(v);
      double back = 0;
      Require(estrada::ParseNumber(estrada::FormatNumber(f), back));
      Require(static_cast<float>(back) == f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Lines as std::getline gives them to the console.
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    OneLine(std::string(bytes.substr(start, end - start)));
    start = end + 1;
  }
  return 0;
}
