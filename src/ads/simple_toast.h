#pragma once
// A short text over the HUD for the toolkit's short or long time.
#include <optional>
#include <string>

namespace estrada {

enum class ToastLength { LENGTH_SHORT = 0, LENGTH_LONG = 1 };

class SimpleToast {
 public:
  // How long each length stays, in seconds (the phone toolkit's own times).
  static constexpr double kShortSeconds = 2.0;
  static constexpr double kLongSeconds = 3.5;

  // An absent text shows nothing.
  static void MakeToast(const std::optional<std::string>& text, ToastLength toastLength);
};

}  // namespace estrada
