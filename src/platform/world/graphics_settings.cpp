/*
 * Copies the chosen one of six quality presets into public fields, which can also be written
 * directly and then hold until the next level change. The constructor and Reset share one path, so
 * both end in the same state. Camera requests gather in a list until taken together.
 */
#include "platform/world/graphics_settings.h"

#include <algorithm>

namespace estrada {

GraphicsSettings::GraphicsSettings() {
  Reset();
}

void GraphicsSettings::Reset() {
  using S = ShadowQuality;
  using A = AnisotropicFiltering;
  levels_ = {
      {"Very Low", S::Disable, 0, A::Disable},  {"Low", S::Disable, 0, A::Disable},
      {"Medium", S::HardOnly, 0, A::Enable},    {"High", S::All, 2, A::Enable},
      {"Very High", S::All, 4, A::ForceEnable}, {"Ultra", S::All, 8, A::ForceEnable},
  };
  // Has to follow the table above, which it indexes. Level 2, Medium, puts hard shadows, 0 samples
  // and Enable in force.
  SetQualityLevel(2);
  current_ = {1280, 720};
  fullScreen_ = true;
  ambientLight = {0.5f, 0.5f, 0.5f, 1};
  skybox.clear();
  fog = true;
  fogDensity = 0;
  skyColor = {0.53f, 0.72f, 0.90f, 1};
  rain = 0;
  cameraRenders_.clear();
}

void GraphicsSettings::SetQualityLevel(int index) {
  // With six levels, -1 becomes 0 and 9 becomes 5. The table must not be empty, or the upper bound
  // would fall below the lower.
  level_ = std::clamp(index, 0, static_cast<int>(levels_.size()) - 1);
  const QualityLevel& l = levels_[level_];
  shadows = l.shadows;
  antiAliasing = l.antiAliasing;
  anisotropicFiltering = l.anisotropic;
}

void GraphicsSettings::SetResolution(int width, int height, bool full) {
  current_ = {std::max(width, 1), std::max(height, 1)};
  fullScreen_ = full;
}

void GraphicsSettings::RequestCameraRender(Camera* camera) {
  if (!camera) return;
  // Asked again before the next render, it is still drawn once; and with no front end taking
  // the requests (headless), the list stays as short as the number of cameras.
  for (const Ref<Camera>& c : cameraRenders_)
    if (c.get() == camera) return;
  cameraRenders_.emplace_back(camera);
}

std::vector<Ref<Camera>> GraphicsSettings::TakeCameraRenders() {
  std::vector<Ref<Camera>> out;
  // The swap leaves the member list empty, so a request is handed out once.
  out.swap(cameraRenders_);
  return out;
}

std::string GraphicsSettings::Describe() const {
  // The modes come from the live fields, so after a direct write they can differ from the level's
  // own.
  return "quality " + std::to_string(level_) + " shadow " +
         std::to_string(static_cast<int>(shadows)) + " aa " + std::to_string(antiAliasing) +
         " aniso " + std::to_string(static_cast<int>(anisotropicFiltering)) + " resolution " +
         std::to_string(current_.width) + "x" + std::to_string(current_.height) +
         (fullScreen_ ? " full" : " window");
}

GraphicsSettings& Graphics() {
  static GraphicsSettings settings;
  return settings;
}

}  // namespace estrada
