/*
 * Turns each icon toward the minimap camera every frame.
 */
#include "navigation/bill_board_icones.h"

#include "vehicles/truck_manager.h"

namespace estrada {

void BillBoardIcones::Update() {
  if (!truckmanagerCode || !truckmanagerCode->MinimapCam) return;
  const Vec3 camera = truckmanagerCode->MinimapCam->transform().position();
  for (const Ref<Transform>& icone : icones) {
    if (!icone) continue;
    const Vec3 olhar = camera - icone->position();
    // An icon exactly at the camera has no direction to look in, so it keeps its rotation.
    if (olhar.sqrMagnitude() > 0) icone->SetRotation(Quat::LookRotation(olhar));
  }
}

}  // namespace estrada
