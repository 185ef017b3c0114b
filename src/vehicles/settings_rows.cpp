/*
 * Applies, displays and stores the player's graphics and control settings. A choice goes through
 * one handler, which changes the setting, writes its key and recolours its row; InitializeSettings
 * replays the stored choices through those same handlers. The control sliders work differently:
 * their setters change fields in memory, and SaveMobileControlSettings writes them out later. The
 * panel at the end restores everything in Awake, then in Start connects the widgets and shows the
 * values, and saves the slider fields when it is disabled, paused, refocused or quit.
 */
#include "vehicles/settings_rows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/stored_keys.h"
#include "platform/engine/log.h"
#include "platform/world/graphics_settings.h"

namespace estrada {

namespace {

// Brings an index into the list's range: 5 in a list of four gives 3, and -1 gives 0. An empty
// list also gives 0, which is not a valid element, so callers must return early on an empty list.
template <class T>
int ClampIndex(int i, const std::vector<T>& v) {
  return std::clamp(i, 0, std::max(static_cast<int>(v.size()) - 1, 0));
}

void Tint(const Ref<Button>& b, Color c) {
  if (!b) return;
  if (auto* img = b->GetComponent<Image>()) img->color = c;
}

}  // namespace

void SettingsRows::InitializeSettings() {
  Resolution now = Graphics().currentResolution();
  // A stored native size no screen has (a damaged or hand-edited save) would shrink the picture
  // to a few pixels for good; it is replaced by the screen's own, and the repair logged.
  auto plausible = [](int v) { return v >= kMinNativeSide && v <= kMaxNativeSide; };
  if (Has(keys::ResDefaultX) &&
      (!plausible(Read(keys::ResDefaultX, 0)) || !plausible(Read(keys::ResDefaultY, 0)))) {
    Log::Warning("stored native resolution " + std::to_string(Read(keys::ResDefaultX, 0)) + " X " +
                 std::to_string(Read(keys::ResDefaultY, 0)) + " is not a screen's; using " +
                 std::to_string(now.width) + " X " + std::to_string(now.height));
    // Removing X alone is enough, because the next test looks only at X and then rewrites both
    // sides.
    Remove(keys::ResDefaultX);
  }
  // The native size is stored once and reused on later starts, since the current resolution may by
  // then be one that btn_Resolucao has already reduced.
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
    // The same division as in btn_Resolucao, so the label matches what the button applies: 1920 X
    // 1080 with a divisor of 1.5 reads "1280 X 720".
    int w = static_cast<int>(defaultResolution.x / setLArr[i]);
    int h = static_cast<int>(defaultResolution.y / setLArr[i]);
    label->text = std::to_string(w) + " X " + std::to_string(h);
  }
  // The finer three are read before the quality level rewrites them from its own: a shadow or
  // anti-aliasing chosen after the level is the player's, and a start keeps it.
  std::optional<int> sombra, anisotropico, antialiasing;
  if (Has(keys::Shadow)) sombra = Read(keys::Shadow, 0);
  if (Has(keys::Anisotropic)) anisotropico = Read(keys::Anisotropic, 0);
  if (Has(keys::Antialiasing)) antialiasing = Read(keys::Antialiasing, 0);
  // Must come before the three calls below, because btn_Quality overwrites their keys and settings
  // with the level's own values.
  btn_Quality(Read(keys::Quality, 2));
  if (sombra) btn_Sombra(*sombra);
  if (anisotropico) btn_AntrostopicFilter(*anisotropico);
  if (antialiasing) btn_Antialiasing(*antialiasing);
  btn_Resolucao(Read(keys::Resolution, 2));
  // The steering scheme chosen last time (1 arrows, 2 wheel, 3 tilt); the arrows without one.
  switch (Read(keys::MobileControllerIndex, 0)) {
    case 2: SetSteeringWheelController(); break;
    case 3: SetGyroController(); break;
    // Index 0 applies the arrows without storing them, so the key stays absent until a scheme is
    // actually chosen.
    default: EscolherControle(MobileController::TouchScreen, 0); break;
  }
}

void SettingsRows::btn_Quality(int index) {
  GraphicsSettings& g = Graphics();
  g.SetQualityLevel(index);
  // The level is read back from the graphics settings, so the row and the key show what is in
  // force rather than what was asked for.
  int level = g.qualityLevel();
  setBtnColor(btns_quality, level);
  Write(keys::Quality, level);
  // The enum's numeric value doubles as the button index, so the shadow and anisotropic rows must
  // keep the order of their enums.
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

void SettingsRows::btn_Sombra(int index) {
  GraphicsSettings& g = Graphics();
  // Any index other than 0 or 1 selects All.
  g.shadows = index == 0   ? ShadowQuality::Disable
              : index == 1 ? ShadowQuality::HardOnly
                           : ShadowQuality::All;
  Write(keys::Shadow, index);
  setBtnColor(btns_shadow, index);
}

void SettingsRows::btn_AntrostopicFilter(int index) {
  Graphics().anisotropicFiltering = static_cast<AnisotropicFiltering>(std::clamp(index, 0, 2));
  Write(keys::Anisotropic, index);
  setBtnColor(btns_anisotropic, index);
}

void SettingsRows::btn_Antialiasing(int index) {
  // With no levels to choose from, nothing is changed or stored; ClampIndex would otherwise return
  // 0 for a list without an element 0.
  if (antLArr.empty()) return;
  int i = ClampIndex(index, antLArr);
  if (i != index) Log::Warning("antialiasing index out of range: " + std::to_string(index));
  Graphics().antiAliasing = antLArr[static_cast<size_t>(i)];
  Write(keys::Antialiasing, i);
  setBtnColor(btns_antialiasing, i);
}

// Turns the sample count back into a button index, so 4 samples gives 2. It agrees with
// btn_Antialiasing only while antLArr holds off, 2, 4 and 8 in that order.
int SettingsRows::antialiasingIndex() const {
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

void SettingsRows::btn_Resolucao(int index) {
  if (setLArr.empty()) return;
  int i = ClampIndex(index, setLArr);
  if (i != index) Log::Warning("resolution index out of range: " + std::to_string(index));
  Write(keys::Resolution, i);
  float div = setLArr[static_cast<size_t>(i)];
  // Divides the stored native size, never the current one, so repeated choices do not add up: with
  // 1920 X 1080, a divisor of 2 gives 960 X 540 however often it is picked.
  int w = div > 0 ? static_cast<int>(defaultResolution.x / div) : 0;
  int h = div > 0 ? static_cast<int>(defaultResolution.y / div) : 0;
  Graphics().SetResolution(w, h, true);
  Log::Info(std::to_string(w) + " X " + std::to_string(h));
  setBtnColor(btns_resolucao, i);
}

// Recolours the whole row, which also clears the previous choice. An index that matches no button
// leaves them all in the inactive colour.
void SettingsRows::setBtnColor(const Btns& buttons, int active) {
  for (size_t i = 0; i < buttons.size(); ++i)
    Tint(buttons[i], static_cast<int>(i) == active ? activec : unactive);
}

void SettingsRows::ASaveRenderDis() {
  if (RenderVeh) Write(keys::RenderVeh, RenderVeh->value());
}

void SettingsRows::SetTouchScreenController() {
  EscolherControle(MobileController::TouchScreen, 1);
}
void SettingsRows::SetSteeringWheelController() {
  EscolherControle(MobileController::SteeringWheel, 2);
}
void SettingsRows::SetGyroController() {
  EscolherControle(MobileController::Gyro, 3);
}

// Exactly one of the three buttons gets the active colour. An indice of 0 means apply only,
// without storing the choice.
void SettingsRows::EscolherControle(MobileController controle, int indice) {
  if (settings) settings->mobileController = controle;
  Tint(CTRLSetas, controle == MobileController::TouchScreen ? activec : unactive);
  Tint(CTRLVolante, controle == MobileController::SteeringWheel ? activec : unactive);
  Tint(CTRLAcelerometro, controle == MobileController::Gyro ? activec : unactive);
  if (indice > 0) Write(keys::MobileControllerIndex, indice);
}

// This setter and the two after it change only the field, so dragging a slider does not write to
// storage on every step.
void SettingsRows::SetUIButtonSensitivity(float value) {
  UIButtonSensitivity = value;
}
void SettingsRows::SetUIButtonGravity(float value) {
  UIButtonGravity = value;
}
void SettingsRows::SetGyroSensitivity(float value) {
  gyroSensitivity = value;
}

void SettingsRows::SaveMobileControlSettings() {
  Write(keys::UIButtonSensitivity, UIButtonSensitivity);
  Write(keys::UIButtonGravity, UIButtonGravity);
  Write(keys::GyroSensitivity, gyroSensitivity);
}

void SettingsRows::RestoreMobileControlSettings() {
  // The current value serves as the fallback, so a key that was never saved leaves the field's
  // default in place.
  UIButtonSensitivity = Read(keys::UIButtonSensitivity, UIButtonSensitivity);
  UIButtonGravity = Read(keys::UIButtonGravity, UIButtonGravity);
  gyroSensitivity = Read(keys::GyroSensitivity, gyroSensitivity);
}

// Call this after RestoreMobileControlSettings, or the sliders show the defaults instead of the
// saved values.
void SettingsRows::ShowControlSettings() {
  if (UIButtonSensitivitySlider) UIButtonSensitivitySlider->SetValue(UIButtonSensitivity);
  if (UIButtonGravitySlider) UIButtonGravitySlider->SetValue(UIButtonGravity);
  if (gyroSensitivitySlider) gyroSensitivitySlider->SetValue(gyroSensitivity);
  if (RenderVeh) RenderVeh->SetValue(Read(keys::RenderVeh, 0));
}

// The listeners hold a raw this, so owner must be a component whose life covers this object; each
// listener checks it before touching any member. Call once per set of widgets, since another call
// would add a second listener to each.
void SettingsRows::BindSettingsRows(Component* owner) {
  Ref<Component> alive = owner;
  auto on = [this, alive](const Btn& b, void (SettingsRows::*op)()) {
    if (!b) return;
    b->onClick.AddListener([this, alive, op] {
      if (alive) (this->*op)();
    });
  };
  on(CTRLVolante, &SettingsRows::SetSteeringWheelController);
  on(CTRLSetas, &SettingsRows::SetTouchScreenController);
  on(CTRLAcelerometro, &SettingsRows::SetGyroController);
  // Pairs a row of buttons with its handler through member pointers, so one loop can connect all
  // five rows.
  struct Fileira {
    Btns SettingsRows::*botoes;
    void (SettingsRows::*op)(int);
  };
  for (const Fileira& f : {Fileira{&SettingsRows::btns_quality, &SettingsRows::btn_Quality},
                           Fileira{&SettingsRows::btns_shadow, &SettingsRows::btn_Sombra},
                           Fileira{&SettingsRows::btns_antialiasing, &SettingsRows::btn_Antialiasing},
                           Fileira{&SettingsRows::btns_anisotropic,
                                   &SettingsRows::btn_AntrostopicFilter},
                           Fileira{&SettingsRows::btns_resolucao, &SettingsRows::btn_Resolucao}}) {
    const Btns& row = this->*f.botoes;
    for (size_t i = 0; i < row.size(); ++i) {
      if (!row[i]) continue;
      // The handler and index are copied into locals and captured by value, because the table and
      // the loop counter are gone by the time a button is clicked.
      auto op = f.op;
      int index = static_cast<int>(i);
      row[i]->onClick.AddListener([this, alive, op, index] {
        if (alive) (this->*op)(index);
      });
    }
  }
  auto slider = [this, alive](const Sld& s, void (SettingsRows::*op)(float)) {
    if (!s) return;
    s->onValueChanged.AddListener([this, alive, op](float v) {
      if (alive) (this->*op)(v);
    });
  };
  slider(UIButtonSensitivitySlider, &SettingsRows::SetUIButtonSensitivity);
  slider(UIButtonGravitySlider, &SettingsRows::SetUIButtonGravity);
  slider(gyroSensitivitySlider, &SettingsRows::SetGyroSensitivity);
  // The slider's argument is ignored because ASaveRenderDis reads the value from the slider itself
  // and stores it at once.
  if (RenderVeh)
    RenderVeh->onValueChanged.AddListener([this, alive](float) {
      if (alive) ASaveRenderDis();
    });
}

// ------------------------------------------------------------------ the main menu's panel

void PainelAjustes::Awake() {
  // Lets the saving handlers below write. Before Awake has run, the fields still hold defaults,
  // which would replace the player's stored values.
  opened_ = true;
  InitializeSettings();
  RestoreMobileControlSettings();
}

void PainelAjustes::Start() {
  // Awake has already restored the fields, so ShowControlSettings puts saved values on the
  // sliders.
  BindSettingsRows(this);
  ShowControlSettings();
}

void PainelAjustes::OnDisable() {
  if (opened_) SaveMobileControlSettings();
}
void PainelAjustes::OnApplicationQuit() {
  if (opened_) SaveMobileControlSettings();
}
// A mobile system may end a paused app without a quit event, so the values are stored here as
// well.
void PainelAjustes::OnApplicationPause(bool paused) {
  if (paused && opened_) SaveMobileControlSettings();
}
void PainelAjustes::OnApplicationFocus(bool focused) {
  if (focused && opened_) SaveMobileControlSettings();
}

}  // namespace estrada
