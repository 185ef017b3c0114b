// Money on screen is written one way, the wallet's: every price, pay, fare, prize and fee that a
// screen shows reads as MoneyText does, in the menu and in the drive.
#include <regex>
#include <string>
#include <vector>

#include "core/dinheiro.h"
#include "fixture.h"

namespace estrada {
namespace {

TEST(MoneyText, WritesTheLocalesCurrencyInWholeUnits) {
  struct Case {
    const char* locale;
    double reais;
    const char* shown;
  };
  const Case cases[] = {
      {"pt_BR", 0, "R$\u00a00"},           {"pt_BR", 8, "R$\u00a08"},
      {"pt_BR", 2600, "R$\u00a02.600"},    {"pt_BR", 65000, "R$\u00a065.000"},
      {"pt_BR", 1234567, "R$\u00a01.234.567"}, {"pt_BR", -910000, "-R$\u00a0910.000"},
      {"pt_BR", 1249.5, "R$\u00a01.250"},  {"en_US", 2600, "$2,600"},
  };
  for (const Case& c : cases) {
    SetLocale(c.locale);
    EXPECT_EQ(MoneyText(c.reais), c.shown) << c.locale << " " << c.reais;
  }
  SetLocale("pt_BR");
}

class MoneyOnScreen : public GameFixture {
 protected:
  // Every "R$" in a text must start an amount written as MoneyText writes it: the sign before
  // the symbol, no digits glued in front, the amount grouped by thousands with dots.
  int seen = 0;
  std::vector<std::string> Misformatted() {
    seen = 0;
    static const std::regex amount("-?R\\$\u00a0[0-9]{1,3}(\\.[0-9]{3})*");
    std::vector<std::string> bad;
    auto check = [&](const std::string& where, const std::string& s) {
      for (size_t at = s.find("R$"); at != std::string::npos; at = s.find("R$", at + 2)) {
        ++seen;
        size_t from = at > 0 && s[at - 1] == '-' ? at - 1 : at;
        std::smatch m;
        std::string rest = s.substr(from);
        bool glued = from > 0 && std::isdigit(static_cast<unsigned char>(s[from - 1]));
        if (glued || !std::regex_search(rest, m, amount, std::regex_constants::match_continuous) ||
            (m.length() < static_cast<long>(rest.size()) &&
             std::isdigit(static_cast<unsigned char>(rest[static_cast<size_t>(m.length())]))))
          bad.push_back(where + ": \"" + s + "\"");
      }
    };
    for (Text* t : engine.FindObjectsOfType<Text>(true)) check(t->name(), t->text);
    for (SectorWheel* w : engine.FindObjectsOfType<SectorWheel>(true))
      for (const std::string& l : w->labels) check(w->name(), l);
    return bad;
  }
};

TEST_F(MoneyOnScreen, EveryAmountInTheMenuAndTheDriveReadsTheSame) {
  StartMenu();
  Press("EscolheuJogar");
  for (const std::string& s : Misformatted()) ADD_FAILURE() << "menu: " << s;
  // The wallet twice, the prices of the showrooms' dialogs, the prize wheel's sectors.
  EXPECT_GT(seen, 20);
  DriveTheFirstTruckFrom("BTNSaoCristovao");
  for (const std::string& s : Misformatted()) ADD_FAILURE() << "drive: " << s;
  // The wallet, the 27 jobs and 12 delivery buttons, the bus lines' fares, the tolls.
  EXPECT_GT(seen, 40);
}

}  // namespace
}  // namespace estrada
