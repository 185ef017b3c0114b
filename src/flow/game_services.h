#pragma once
// Joins the platform services that need the frame to the engine: web completions, the ads
// service's loads and countdowns, toasts, due notifications and the settings store's own flushes.
#include "platform/engine/engine.h"

namespace estrada {

class GameServices : public Subsystem {
 public:
  explicit GameServices(Engine& engine);
  ~GameServices() override;

  // Headless runs advance game time much faster than the wall clock. With this on, a frame
  // waits for the web requests in flight to finish before it runs, so a scripted run sees
  // the same answers at the same frames however fast the machine is.
  void SetSynchronousWeb(bool on) { synchronous_web_ = on; }

  void BeginFrame() override;
  void LateFrame() override;

 private:
  Engine& engine_;
  bool synchronous_web_ = false;
};

}  // namespace estrada
