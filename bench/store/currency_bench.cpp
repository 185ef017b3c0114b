// The wallet is formatted twice a frame: the cached formatter against making one per call.
#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <memory>
#include <string>

#include "platform/locale/currency.h"

namespace estrada {
namespace {

// The locale is set once, outside the timed loop. The amount changes on every pass, so no two
// calls format the same value.
void BM_FormatCurrencyCached(benchmark::State& state) {
  SetLocale("pt_BR");
  double amount = -350.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatCurrencyC0(amount));
    amount += 1.0;
  }
}
BENCHMARK(BM_FormatCurrencyCached);

// The baseline: constructing and configuring the formatter is inside the timed loop, and only the
// locale object is reused.
void BM_FormatCurrencyNewFormatterEachCall(benchmark::State& state) {
  double amount = -350.0;
  const icu::Locale locale("pt_BR");
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> fmt(
        icu::NumberFormat::createCurrencyInstance(locale, status));
    // No decimals, with halves rounded away from zero. The amounts here are whole numbers, so this
    // adds its cost without changing a value.
    fmt->setMaximumFractionDigits(0);
    fmt->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    icu::UnicodeString text;
    fmt->format(amount, text);
    std::string out;
    benchmark::DoNotOptimize(text.toUTF8String(out));
    amount += 1.0;
  }
}
BENCHMARK(BM_FormatCurrencyNewFormatterEachCall);

}  // namespace
}  // namespace estrada
