/*
 * Maps an SDL keycode to a lower-case name, trying letters and digits, then a fixed table, then F1
 * to F12, and at last SDL's own label.
 */
#include "platform/render/key_names.h"

#include <cctype>

namespace estrada {

std::string KeyName(SDL_Keycode key) {
  // SDL gives these keys their ASCII codes, so the code itself is the name.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
    return std::string(1, static_cast<char>(key));
  switch (key) {
    case SDLK_SPACE:
      return "space";
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_RETURN:
      return "return";
    // The keypad's key gets a name of its own, so bindings can tell it from "return".
    case SDLK_KP_ENTER:
      return "enter";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_TAB:
      return "tab";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_LSHIFT:
      return "left shift";
    case SDLK_RSHIFT:
      return "right shift";
    case SDLK_LCTRL:
      return "left ctrl";
    case SDLK_RCTRL:
      return "right ctrl";
    case SDLK_LALT:
      return "left alt";
    case SDLK_RALT:
      return "right alt";
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    std::string f = "f";  // appended, not concatenated: g++ 12 misreads the latter (-Wrestrict)
    // The F1 to F12 codes are consecutive: SDLK_F1 + 4 gives "f5".
    f += std::to_string(key - SDLK_F1 + 1);
    return f;
  }
  // Anything else by SDL's own label, lower-cased ("page up", "delete", "keypad 5").
  std::string name = SDL_GetKeyName(key);
  // The cast to unsigned char matters for non-ASCII labels, as tolower is undefined for negative
  // values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace estrada
