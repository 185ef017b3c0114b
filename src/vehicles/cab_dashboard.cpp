#include "vehicles/cab_dashboard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/wheel_collider.h"
#include "vehicles/painel_instrumentos.h"

namespace estrada {

namespace {

float Share(float value, float full) {
  float s = full > 0 ? value / full : 0;
  return std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0;
}

}  // namespace

Quat CabDashboard::NeedleAt(float share) {
  // A turn about +z carries +y towards -x, which is the driver's right as he faces the dial.
  return Quat::AngleAxis(-kSweep / 2 + kSweep * std::clamp(share, 0.0f, 1.0f), Vec3::forward());
}

float CabDashboard::FrontWheelAngle() const {
  const VehicleController* v = vehicle.get();
  if (!v) return 0;
  for (const VehicleWheel& w : v->wheels)
    if (w.steer && w.collider) return w.collider->steerAngle;
  return v->steer() * v->maxSteerAngle;
}

void CabDashboard::LateUpdate() {
  const VehicleController* v = vehicle.get();
  if (!v) return;
  // Clockwise as the driver sees it for a turn to the right: a negative turn about the column.
  if (GameObject* w = steeringWheel.get())
    w->transform().localRotation =
        wheelRest * Quat::AngleAxis(-FrontWheelAngle() * steeringRatio, Vec3::forward());
  if (GameObject* n = speedNeedle.get())
    n->transform().localRotation = NeedleAt(Share(v->speed(), speedScale));
  if (GameObject* n = revNeedle.get())
    n->transform().localRotation = NeedleAt(Share(v->engineRPM(), v->maxEngineRpm));
  float fuel = Share(v->fuelTank, v->fuelTankCapacity);
  if (GameObject* n = fuelNeedle.get()) n->transform().localRotation = NeedleAt(fuel);
  if (TextMesh* t = gearDisplay.get()) t->text = GearLetter(*v);
  if (TextMesh* t = speedDisplay.get())
    t->text = std::to_string(static_cast<int>(std::lround(std::min(v->speed(), 999.0f))));
  if (MeshRenderer* l = engineLamp.get()) l->color = v->engineRunning() ? kLampOff : kEngineStopped;
  if (MeshRenderer* l = reserveLamp.get())
    l->color = fuel < PainelInstrumentos::kReserva ? kReserveLit : kLampOff;
}

}  // namespace estrada
