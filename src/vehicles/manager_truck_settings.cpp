// The pause screen of the cockpit controller; its settings rows are its `SettingsRows`.
#include "platform/engine/engine.h"
#include "vehicles/manager_truck.h"

namespace estrada {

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
