#pragma once
// The graphics and control settings: the rows of buttons (quality, shadows, anti-aliasing,
// anisotropic filtering, resolution), the control mode and its three sensitivities, and the
// render distance. The pause screen's cockpit controller and the main menu's settings panel
// each hold one, so a choice is applied, stored and tinted the same way wherever it is made.
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"

namespace estrada {

class SettingsRows {
 public:
  using Btn = Ref<Button>;
  using Btns = std::vector<Ref<Button>>;
  using Sld = Ref<Slider>;

  VehicleSettings* settings = &VehicleSettings::Shared();
  Btns btns_quality, btns_shadow, btns_antialiasing, btns_anisotropic, btns_resolucao;
  Btn CTRLVolante, CTRLSetas, CTRLAcelerometro;
  float UIButtonSensitivity = 3;
  float UIButtonGravity = 5;
  float gyroSensitivity = 2;
  Sld UIButtonSensitivitySlider, UIButtonGravitySlider, gyroSensitivitySlider;
  Sld RenderVeh;             // render distance, metres
  Vec2 defaultResolution{};  // pixels
  Color activec{1.0f, 0.78f, 0.2f, 1};
  Color unactive{1, 1, 1, 0.6f};
  std::vector<int> antLArr{0, 2, 4, 8};
  std::vector<float> setLArr{4, 2, 1.5f, 1};

  // Pixels a stored native screen side must lie within to be believed.
  static constexpr int kMinNativeSide = 160, kMaxNativeSide = 16384;

  void InitializeSettings();
  void btn_Quality(int index);
  void btn_Sombra(int index);
  void btn_AntrostopicFilter(int index);
  void btn_Antialiasing(int index);
  void btn_Resolucao(int index);
  void setBtnColor(const Btns& buttons, int active);
  int antialiasingIndex() const;
  void ASaveRenderDis();
  void SetTouchScreenController();
  void SetGyroController();
  // The control scheme chosen: set on the vehicle, its button lit, the others not, stored by index.
  void EscolherControle(MobileController controle, int indice);
  void SetSteeringWheelController();
  void SetUIButtonSensitivity(float value);
  void SetUIButtonGravity(float value);
  void SetGyroSensitivity(float value);
  void SaveMobileControlSettings();
  void RestoreMobileControlSettings();

  // The stored sensitivities and render distance shown on the sliders.
  void ShowControlSettings();
  // Every row's buttons, the control-mode buttons and the sliders bound to their operations,
  // for as long as `owner` (the component holding these rows) lives.
  void BindSettingsRows(Component* owner);

 protected:
  ~SettingsRows() = default;
};

// The main menu's settings panel: the same rows as the pause screen. The sensitivities are
// stored when the panel closes and when the application quits, pauses or gains focus.
class PainelAjustes : public Component, public SettingsRows {
 public:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  // Nothing is stored by a panel that was never opened: its fields still hold the defaults.
  bool opened_ = false;
};

}  // namespace estrada
