#pragma once
// Money as text in the player's regional format: the locale's currency symbol, digit grouping and
// negative pattern, rounded to whole units (what the wallet display shows).
#include <string>

namespace estrada {

// Formats `amount` (in the locale's currency units) with no decimal places, rounding halves away
// from zero (2.5 -> 3, -2.5 -> -3). An amount that rounds to zero shows without a sign. UTF-8.
// Uses the locale set by SetLocale, or the one ChooseLocale("") picks when none was set.
std::string FormatCurrencyC0(double amount);

// Selects the locale by its POSIX or ICU name ("pt_BR", "en_US", "pt_BR.UTF-8", "de_DE@euro"): the
// codeset and modifier are dropped, "C", "POSIX" and "" mean en_US_POSIX. A name that is not a
// locale name at all is logged and replaced by en_US_POSIX.
void SetLocale(const std::string& name);
// The locale in use, as normalised by SetLocale.
std::string CurrentLocale();

// The locale the game should use: `cli_locale` when non-empty, else the first non-empty of
// LC_ALL, LC_MONETARY and LANG; normalised as SetLocale does.
std::string ChooseLocale(const std::string& cli_locale);

}  // namespace estrada
