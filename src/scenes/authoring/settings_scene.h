#pragma once
// The graphics and control settings rows of data/ui/settings_rows.json, built under a panel and
// handed to the rows that apply them: the pause screen's cockpit controller and the main menu's
// settings panel get the same rows from the same file.
#include "platform/engine/engine.h"
#include "vehicles/settings_rows.h"

namespace estrada {

void BuildSettingsRows(Engine& e, Transform* panel, SettingsRows& rows);

}  // namespace estrada
