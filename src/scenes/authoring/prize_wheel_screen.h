#pragma once
// The main menu's prize wheel: a "ROLETA" button on the main menu opens a screen of its own with
// the wheel (its sectors and prizes drawn, turned by the 2D physics), the spin button, the result
// and the way back. The prizes, in their order on the wheel, and the sectors' colours come from
// data/ui/roleta.json. One spin each time the menu scene is loaded.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada {

class Roleta;

struct PremiosRoleta {
  std::vector<int> premios;
  std::vector<Color> cores;
  std::string erro;  // empty when read
};

// Reads the prize list: at least two prizes, none negative, at most 24.
PremiosRoleta LerPremiosRoleta(const std::filesystem::path& arquivo);

// Builds the screen under `canvas` and its opening button in `menuInicial`. Returns the wheel,
// or null (and no button) when the prize list cannot be read.
Roleta* BuildPrizeWheelScreen(Engine& e, Transform* canvas, GameObject* menuInicial);

}  // namespace estrada
