#include "platform/locale/currency.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/engine/log.h"

namespace estrada {

namespace {

constexpr char kFallbackLocale[] = "en_US_POSIX";

std::string Normalize(const std::string& name) {
  std::string base = name.substr(0, name.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return kFallbackLocale;
  for (char c : base) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) {
      Log::Warning("locale: \"" + name + "\" is not a locale name; using " + kFallbackLocale);
      return kFallbackLocale;
    }
  }
  return base;
}

// Creating an ICU formatter costs tens of microseconds and the wallet is drawn every frame, so one
// formatter per locale is kept. ICU formatters are not safe to share between threads, hence the
// lock around each use.
class Formatters {
 public:
  static Formatters& Instance() {
    static Formatters instance;
    return instance;
  }

  void SetLocale(std::string name) {
    std::lock_guard lock(mutex_);
    current_ = std::move(name);
  }

  std::string Current() {
    std::lock_guard lock(mutex_);
    return CurrentLocked();
  }

  std::string Format(double amount) {
    std::lock_guard lock(mutex_);
    const icu::NumberFormat* fmt = Get(CurrentLocked());
    if (fmt == nullptr) fmt = Get(kFallbackLocale);
    if (fmt == nullptr) return std::to_string(static_cast<long long>(std::round(amount)));
    icu::UnicodeString text;
    fmt->format(amount, text);
    std::string out;
    text.toUTF8String(out);
    return out;
  }

 private:
  const std::string& CurrentLocked() {
    if (!current_) current_ = ChooseLocale("");
    return *current_;
  }

  const icu::NumberFormat* Get(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(name.c_str());
    std::unique_ptr<icu::NumberFormat> fmt;
    if (!locale.isBogus()) fmt.reset(icu::NumberFormat::createCurrencyInstance(locale, status));
    if (U_FAILURE(status) || fmt == nullptr) {
      Log::Warning("locale: no currency format for \"" + name + "\" (" + u_errorName(status) + ")");
      fmt.reset();
    } else {
      fmt->setMinimumFractionDigits(0);
      fmt->setMaximumFractionDigits(0);
      // ICU rounds half to even by default; money text rounds halves away from zero.
      fmt->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    }
    return cache_.emplace(name, std::move(fmt)).first->second.get();
  }

  std::mutex mutex_;
  std::optional<std::string> current_;
  std::map<std::string, std::unique_ptr<icu::NumberFormat>> cache_;
};

}  // namespace

std::string FormatCurrencyC0(double amount) {
  // A negative amount that rounds to nothing is shown as plain zero, never "-0".
  if (std::round(amount) == 0.0) amount = 0.0;
  return Formatters::Instance().Format(amount);
}

void SetLocale(const std::string& name) {
  Formatters::Instance().SetLocale(Normalize(name));
}

std::string CurrentLocale() {
  return Formatters::Instance().Current();
}

std::string ChooseLocale(const std::string& cli_locale) {
  if (!cli_locale.empty()) return Normalize(cli_locale);
  for (const char* var : {"LC_ALL", "LC_MONETARY", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && v[0] != '\0') return Normalize(v);
  }
  return kFallbackLocale;
}

}  // namespace estrada
