// The pause screen and the graphics and control settings of the cockpit controller.
#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "vehicles/manager_truck.h"

#include "core/stored_keys.h"
namespace estrada {

namespace {

template <class T>
int ClampIndex(int i, const std::vector<T>& v) {
  return std::clamp(i, 0, std::max(static_cast<int>(v.size()) - 1, 0));
}

void Tint(const Ref<Button>& b, Color c) {
  if (!b) return;
  if (auto* img = b->GetComponent<Image>()) img->color = c;
}

}  // namespace

void Manager_Truck::InitializeSettings() {
  Resolution now = Graphics().currentResolution();
  // A stored native size no screen has (a damaged or hand-edited save) would shrink the picture
  // to a few pixels for good; it is replaced by the screen's own, and the repair logged.
  auto plausible = [](int v) { return v >= kMinNativeSide && v <= kMaxNativeSide; };
  if (Has(keys::ResDefaultX) &&
      (!plausible(Read(keys::ResDefaultX, 0)) || !plausible(Read(keys::ResDefaultY, 0)))) {
    Log::Warning("stored native resolution " + std::to_string(Read(keys::ResDefaultX, 0)) + " X " +
                 std::to_string(Read(keys::ResDefaultY, 0)) + " is not a screen's; using " +
                 std::to_string(now.width) + " X " + std::to_string(now.height));
    Remove(keys::ResDefaultX);
  }
  if (!Has(keys::ResDefaultX)) {
    Write(keys::ResDefaultX, now.width);
    Write(keys::ResDefaultY, now.height);
  }
  defaultResolution = {static_cast<float>(Read(keys::ResDefaultX, now.width)),
                       static_cast<float>(Read(keys::ResDefaultY, now.height))};
  for (size_t i = 0; i < btns_resolucao.size() && i < setLArr.size(); ++i) {
    if (!btns_resolucao[i]) continue;
    Text* label = btns_resolucao[i]->gameObject()->GetComponentInChildren<Text>(true);
    if (!label) continue;
    int w = static_cast<int>(defaultResolution.x / setLArr[i]);
    int h = static_cast<int>(defaultResolution.y / setLArr[i]);
    label->text = std::to_string(w) + " X " + std::to_string(h);
  }
  // Each key is read just before its own call: the quality level rewrites the finer three.
  btn_Quality(Read(keys::Quality, 2));
  btn_Sombra(Read(keys::Shadow, 0));
  btn_AntrostopicFilter(Read(keys::Anisotropic, 0));
  btn_Antialiasing(Read(keys::Antialiasing, 0));
  btn_Resolucao(Read(keys::Resolution, 2));
}

void Manager_Truck::btn_Quality(int index) {
  GraphicsSettings& g = Graphics();
  g.SetQualityLevel(index);
  int level = g.qualityLevel();
  setBtnColor(btns_quality, level);
  Write(keys::Quality, level);
  int shadow = static_cast<int>(g.shadows);
  int aa = antialiasingIndex();
  int aniso = static_cast<int>(g.anisotropicFiltering);
  setBtnColor(btns_shadow, shadow);
  setBtnColor(btns_antialiasing, aa);
  setBtnColor(btns_anisotropic, aniso);
  Write(keys::Shadow, shadow);
  Write(keys::Antialiasing, aa);
  Write(keys::Anisotropic, aniso);
}

void Manager_Truck::btn_Sombra(int index) {
  GraphicsSettings& g = Graphics();
  g.shadows = index == 0   ? ShadowQuality::Disable
              : index == 1 ? ShadowQuality::HardOnly
                           : ShadowQuality::All;
  Write(keys::Shadow, index);
  setBtnColor(btns_shadow, index);
}

void Manager_Truck::btn_AntrostopicFilter(int index) {
  Graphics().anisotropicFiltering = static_cast<AnisotropicFiltering>(std::clamp(index, 0, 2));
  Write(keys::Anisotropic, index);
  setBtnColor(btns_anisotropic, index);
}

void Manager_Truck::btn_Antialiasing(int index) {
  if (antLArr.empty()) return;
  int i = ClampIndex(index, antLArr);
  if (i != index) Log::Warning("antialiasing index out of range: " + std::to_string(index));
  Graphics().antiAliasing = antLArr[static_cast<size_t>(i)];
  Write(keys::Antialiasing, i);
  setBtnColor(btns_antialiasing, i);
}

int Manager_Truck::antialiasingIndex() const {
  switch (Graphics().antiAliasing) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return 0;
  }
}

void Manager_Truck::btn_Resolucao(int index) {
  if (setLArr.empty()) return;
  int i = ClampIndex(index, setLArr);
  if (i != index) Log::Warning("resolution index out of range: " + std::to_string(index));
  Write(keys::Resolution, i);
  float div = setLArr[static_cast<size_t>(i)];
  int w = div > 0 ? static_cast<int>(defaultResolution.x / div) : 0;
  int h = div > 0 ? static_cast<int>(defaultResolution.y / div) : 0;
  Graphics().SetResolution(w, h, true);
  Log::Info(std::to_string(w) + " X " + std::to_string(h));
  setBtnColor(btns_resolucao, i);
}

void Manager_Truck::setBtnColor(const Btns& buttons, int active) {
  for (size_t i = 0; i < buttons.size(); ++i)
    Tint(buttons[i], static_cast<int>(i) == active ? activec : unactive);
}

void Manager_Truck::ASaveRenderDis() {
  if (RenderVeh) Write(keys::RenderVeh, RenderVeh->value());
}

void Manager_Truck::SetTouchScreenController() {
  if (settings) settings->mobileController = MobileController::TouchScreen;
  Tint(CTRLSetas, activec);
  Tint(CTRLAcelerometro, unactive);
  Tint(CTRLVolante, unactive);
  Write(keys::MobileControllerIndex, 1);
}

void Manager_Truck::SetSteeringWheelController() {
  if (settings) settings->mobileController = MobileController::SteeringWheel;
  Tint(CTRLVolante, activec);
  Tint(CTRLSetas, unactive);
  Tint(CTRLAcelerometro, unactive);
  Write(keys::MobileControllerIndex, 2);
}

void Manager_Truck::SetGyroController() {
  if (settings) settings->mobileController = MobileController::Gyro;
  Tint(CTRLAcelerometro, activec);
  Tint(CTRLSetas, unactive);
  Tint(CTRLVolante, unactive);
  Write(keys::MobileControllerIndex, 3);
}

void Manager_Truck::SetUIButtonSensitivity(float value) {
  UIButtonSensitivity = value;
}
void Manager_Truck::SetUIButtonGravity(float value) {
  UIButtonGravity = value;
}
void Manager_Truck::SetGyroSensitivity(float value) {
  gyroSensitivity = value;
}

void Manager_Truck::SaveMobileControlSettings() {
  Write(keys::UIButtonSensitivity, UIButtonSensitivity);
  Write(keys::UIButtonGravity, UIButtonGravity);
  Write(keys::GyroSensitivity, gyroSensitivity);
}

void Manager_Truck::RestoreMobileControlSettings() {
  UIButtonSensitivity = Read(keys::UIButtonSensitivity, UIButtonSensitivity);
  UIButtonGravity = Read(keys::UIButtonGravity, UIButtonGravity);
  gyroSensitivity = Read(keys::GyroSensitivity, gyroSensitivity);
}

void Manager_Truck::OnApplicationQuit() {
  SaveMobileControlSettings();
}
void Manager_Truck::OnApplicationPause(bool paused) {
  if (paused) SaveMobileControlSettings();
}
void Manager_Truck::OnApplicationFocus(bool focused) {
  if (focused) SaveMobileControlSettings();
}

void Manager_Truck::Pause() {
  SetTimeScale(0);
}
void Manager_Truck::Resume() {
  SetTimeScale(1);
}
void Manager_Truck::SetTimeScale(float scale) {
  gameObject()->engine().time().timeScale = scale;
}
void Manager_Truck::PauseCanvas() {
  if (CanvasConfigurações) CanvasConfigurações->SetActive(true);
}

}  // namespace estrada
