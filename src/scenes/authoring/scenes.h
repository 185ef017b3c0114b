#pragma once
// The game's scenes, registered by name: "Menu" (the first scene), the offline driving scene
// and the online driving scene "Cena2".
#include "platform/engine/engine.h"

namespace estrada {

inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kOfflineScene = "Cena1";
inline constexpr const char* kOnlineScene = "Cena2";

void RegisterScenes(Engine& engine);
void BuildMenuScene(Engine& engine);
void BuildDrivingScene(Engine& engine, bool online);

}  // namespace estrada
