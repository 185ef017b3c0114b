#pragma once
// The build settings the running game uses (database address and token, ad ids, menu link).
#include "platform/store/build_settings.h"

namespace estrada {

const BuildSettings& Config();
void SetConfig(BuildSettings settings);

}  // namespace estrada
