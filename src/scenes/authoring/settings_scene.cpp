/*
 * Builds the settings rows from their JSON layout and files the widgets into the caller's
 * SettingsRows. Single controls are bound by name through tables of member pointers, and button
 * groups are gathered by counting up a numbered name.
 */
#include "scenes/authoring/settings_scene.h"

#include <string>
#include <utility>

#include "scenes/authoring/hud_layout.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {

void BuildSettingsRows(Engine& e, Transform* panel, SettingsRows& rows) {
  using S = SettingsRows;
  HudLayout lay = HudLayout::Build(e, panel, DataRoot() / "ui" / "settings_rows.json");
  static const HudLayout::Campo<S, Button> kBotoes[] = {
      {"CTRLSetas", &S::CTRLSetas},
      {"CTRLVolante", &S::CTRLVolante},
      {"CTRLAcelerometro", &S::CTRLAcelerometro},
  };
  static const HudLayout::Campo<S, Slider> kSliders[] = {
      {"UIButtonSensitivitySlider", &S::UIButtonSensitivitySlider},
      {"UIButtonGravitySlider", &S::UIButtonGravitySlider},
      {"gyroSensitivitySlider", &S::gyroSensitivitySlider},
      {"RenderVeh", &S::RenderVeh},
  };
  lay.Bind(rows, kBotoes);
  lay.Bind(rows, kSliders);
  // Each row's buttons by their index in the row.
  const std::pair<const char*, S::Btns S::*> fileiras[] = {
      {"btns_quality", &S::btns_quality},
      {"btns_shadow", &S::btns_shadow},
      {"btns_antialiasing", &S::btns_antialiasing},
      {"btns_anisotropic", &S::btns_anisotropic},
      {"btns_resolucao", &S::btns_resolucao}};
  // A row's buttons are named from 0 without gaps, as btns_quality0, btns_quality1: the first
  // missing number ends the row. Buttons are appended, so filling the same rows twice would list
  // them twice.
  for (const auto& [campo, botoes] : fileiras)
    for (int i = 0;; ++i) {
      Button* b = lay.Get<Button>(campo + std::to_string(i));
      if (!b) break;
      (rows.*botoes).push_back(b);
    }
}

}  // namespace estrada
