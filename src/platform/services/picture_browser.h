#pragma once
// The game's own picture browser, for desktops without a file chooser portal: a panel over the
// scene listing the pictures by name, eight a page, with the pages' arrows and a cancel button.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace estrada {

// Opens the panel (the object "NavegadorDeImagens") in the active scene; `done` runs once, with
// the path chosen or empty when cancelled, and the panel goes. Returns the panel.
GameObject* ShowPictureBrowser(Engine& engine, const std::string& title, std::vector<std::string> files,
                        std::function<void(const std::string&)> done);

}  // namespace estrada
