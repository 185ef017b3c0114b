#pragma once
// The route search follows the vehicle the local player drives. Four hook-ups learn which one
// that is: the offline start, the online wake-up, the systems manager's late fall-back and the
// cockpit every frame. They all tell the GPS through here, so the rule is written once and the
// cockpit, below navigation, never sees the GPS.
#include <functional>

namespace estrada {

class GPS;
class Transform;

void SetGpsPlayer(GPS& gps, Transform& veiculo);
// Only while the GPS follows no vehicle yet (the systems manager's fall-back).
void SetGpsPlayerIfUnset(GPS& gps, Transform& veiculo);
// What the cockpit is handed as its ScriptGPS: tells this GPS, and nothing once it is gone.
std::function<void(Transform&)> GpsFollower(GPS* gps);

}  // namespace estrada
