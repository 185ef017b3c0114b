#pragma once
// The engine's running sound: the looped clip on this object plays while the vehicle's engine
// runs, and stops when it is switched off or runs dry.
#include "platform/engine/object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/audio_source.h"

namespace estrada {

class EngineSound : public Component {
 public:
  Ref<VehicleController> vehicle;
  void Update() override {
    auto* src = GetComponent<AudioSource>();
    if (!src || !vehicle) return;
    bool running = vehicle->engineRunning() && vehicle->enabled();
    if (running && !src->isPlaying()) src->Play();
    if (!running && src->isPlaying()) src->Stop();
  }
  bool presentsOnly() const override { return true; }
};

}  // namespace estrada
