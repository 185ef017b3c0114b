#include "ads/simple_toast.h"

#include "platform/services/toasts.h"

namespace estrada {

void SimpleToast::MakeToast(const std::optional<std::string>& text, ToastLength toastLength) {
  if (!text) return;
  double seconds = toastLength == ToastLength::LENGTH_LONG ? kLongSeconds : kShortSeconds;
  // The text is taken now; the overlay shows it at the next frame, on the main thread that
  // draws the window (the desktop's user-interface thread).
  Toasts::Instance().Show(*text, seconds);
}

}  // namespace estrada
