/*
 * Keeps one settings object, built on first use; SetConfig assigns into it, so references from
 * Config() stay valid.
 */
#include "core/game_config.h"

namespace estrada {

namespace {
BuildSettings& Current() {
  static BuildSettings settings;
  return settings;
}
}  // namespace

const BuildSettings& Config() { return Current(); }
void SetConfig(BuildSettings settings) { Current() = std::move(settings); }

}  // namespace estrada
