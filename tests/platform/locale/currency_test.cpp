#include "platform/locale/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace estrada {
namespace {

#define NBSP "\u00a0"

struct FormatCase {
  const char* locale;
  double amount;
  const char* expected;
};

const FormatCase kFormatCases[] = {
    {"pt_BR", -350, "-R$" NBSP "350"},
    {"pt_BR", 1234567, "R$" NBSP "1.234.567"},
    {"pt_BR", 0, "R$" NBSP "0"},
    {"pt_BR", 2.5, "R$" NBSP "3"},
    {"pt_BR.UTF-8", 5000000, "R$" NBSP "5.000.000"},
    {"en_US", -350, "-$350"},
    {"en_US", 1234567, "$1,234,567"},
    {"en_US", 2.5, "$3"},  // halves away from zero, not to even
    {"en_US", -2.5, "-$3"},
    {"en_US", 0.5, "$1"},
    {"en_US", 1.5, "$2"},
    {"en_US", 2.4999, "$2"},
    {"en_US", -0.4, "$0"},  // rounds to zero: no sign
    {"en_US", -0.0, "$0"},
    {"en_US", 89999.5f, "$90,000"},
    {"de_DE", -350, "-350" NBSP "€"},
    {"de_DE@euro", 1234567, "1.234.567" NBSP "€"},
    {"C", 1234567, "$" NBSP "1234567"},
    {"POSIX", -350, "-$" NBSP "350"},
    {"C.UTF-8", 90000, "$" NBSP "90000"},
    {"", 12, "$" NBSP "12"},
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.locale << " " << c.amount << " -> " << c.expected;
}

class CurrencyFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CurrencyFormat, MatchesTheLocalesMoneyText) {
  SetLocale(GetParam().locale);
  EXPECT_EQ(FormatCurrencyC0(GetParam().amount), GetParam().expected)
      << GetParam().locale << " " << GetParam().amount;
}

INSTANTIATE_TEST_SUITE_P(Table, CurrencyFormat, ::testing::ValuesIn(kFormatCases));

TEST(Currency, SwitchingLocalesUsesEachOnesFormatter) {
  // The cache is per locale: going back and forth must not reuse the wrong one.
  for (int i = 0; i < 3; ++i) {
    SetLocale("pt_BR");
    EXPECT_EQ(FormatCurrencyC0(1000), "R$" NBSP "1.000");
    SetLocale("en_US");
    EXPECT_EQ(FormatCurrencyC0(1000), "$1,000");
  }
}

TEST(Currency, NamesThatAreNotLocalesFallBackToPosix) {
  for (const char* name : {"../../etc", "pt BR", "en_US;rm"}) {
    SetLocale(name);
    EXPECT_EQ(CurrentLocale(), "en_US_POSIX") << name;
    EXPECT_EQ(FormatCurrencyC0(7), "$" NBSP "7") << name;
  }
}

TEST(Currency, NonFiniteAmountsDoNotCrash) {
  SetLocale("en_US");
  EXPECT_FALSE(FormatCurrencyC0(NAN).empty());
  EXPECT_FALSE(FormatCurrencyC0(INFINITY).empty());
  EXPECT_FALSE(FormatCurrencyC0(-INFINITY).empty());
}

TEST(Currency, FormattingFromSeveralThreadsAgrees) {
  SetLocale("pt_BR");
  std::vector<std::thread> threads;
  std::vector<int> bad(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &bad] {
      for (int i = 0; i < 500; ++i)
        if (FormatCurrencyC0(-350) != "-R$" NBSP "350") ++bad[static_cast<size_t>(t)];
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad, std::vector<int>(4, 0));
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Currency, ChooseLocalePrefersCliThenLcAllThenLcMonetaryThenLang) {
  struct Case {
    const char* cli;
    const char* lc_all;
    const char* lc_monetary;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {"pt_BR", "de_DE.UTF-8", "fr_FR", "en_GB", "pt_BR"},
      {"", "de_DE.UTF-8", "fr_FR", "en_GB", "de_DE"},
      {"", "", "fr_FR.UTF-8@euro", "en_GB", "fr_FR"},
      {"", nullptr, nullptr, "pt_BR.UTF-8", "pt_BR"},
      {"", nullptr, nullptr, "C.UTF-8", "en_US_POSIX"},
      {"", "POSIX", "pt_BR", "pt_BR", "en_US_POSIX"},
      {"", nullptr, nullptr, nullptr, "en_US_POSIX"},
      {"C", "pt_BR", nullptr, nullptr, "en_US_POSIX"},
  };
  for (const Case& c : cases) {
    ScopedEnv all("LC_ALL", c.lc_all);
    ScopedEnv monetary("LC_MONETARY", c.lc_monetary);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(ChooseLocale(c.cli), c.expected)
        << c.cli << "|" << (c.lc_all ? c.lc_all : "-") << "|"
        << (c.lc_monetary ? c.lc_monetary : "-") << "|" << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace estrada
