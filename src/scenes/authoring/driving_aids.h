#pragma once
// The small helpers of a drive: the stabiliser on heavy vehicles, a trailer's own wheels, the
// free camera with its move buttons, and the traffic's place in the mesh batching.
#include "platform/engine/engine.h"
#include "vehicles/manager_truck.h"

namespace estrada {

// Trucks, tractor units and full-size buses get a stabiliser on their rear wheels.
void AddStabiliser(GameObject* vehicle);
// A trailer drives, brakes and poses its own wheels from the driver's input.
void AddTrailerWheels(GameObject* trailer, float mass, Vec3 centreOfMass);
// The free camera "CameraLivre" (off), its buttons under `canvas`, and the cockpit's
// BotaoCameraLivre switching it on at the chase camera's place and off again.
void BuildFreeCamera(Engine& e, Transform* canvas, Manager_Truck* m);
// The batching optimiser "Otimizador" with the Anexador that keeps the traffic in it.
void BuildTrafficBatching(Engine& e, Transform* parent);

}  // namespace estrada
