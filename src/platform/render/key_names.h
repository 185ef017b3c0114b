#pragma once
// The engine's key names for SDL keys: the lower-case label ("w", "space", "escape", "left",
// "return", "left shift", "f1").
#include <SDL.h>

#include <string>

namespace estrada {

std::string KeyName(SDL_Keycode key);

}  // namespace estrada
