/*
 * Registers itself with the engine for as long as it lives and passes the frame on to the shared
 * services. BeginFrame delivers web completions first and then ticks the others; LateFrame ticks
 * the settings store.
 */
#include "flow/game_services.h"

#include <chrono>

#include "platform/services/ads_service.h"
#include "platform/services/gallery_picker.h"
#include "platform/services/picture_browser.h"
#include "platform/services/notifications.h"
#include "platform/services/toasts.h"
#include "platform/store/store.h"
#include "platform/web/web.h"

namespace estrada {

GameServices::GameServices(Engine& engine) : engine_(engine) {
  engine_.AddSubsystem(this);
  // Without a desktop file chooser, picks go to the game's own picture browser.
  GalleryPicker::Instance().browser = [this](const std::string& title,
                                             std::vector<std::string> files,
                                             GalleryPicker::Picked done) {
    Ref<GameObject> panel = ShowPictureBrowser(engine_, title, std::move(files), std::move(done));
    // The picker gets back a function that closes the panel; the panel may already be gone by
    // then, hence the check.
    return std::function<void()>([panel] {
      if (panel) Destroy(panel.get());
    });
  };
}
GameServices::~GameServices() {
  // The browser function captures `this`, so it must be cleared before the object goes.
  GalleryPicker::Instance().browser = nullptr;
  engine_.RemoveSubsystem(this);
}

void GameServices::BeginFrame() {
  Web& web = Web::Instance();
  if (synchronous_web_) {
    // Bounded by the requests' own total timeout.
    while (web.InFlight() > 0 && web.WaitForCompletion(std::chrono::milliseconds(20000))) {
      // The count is read again after each poll; the loop ends at zero or when a wait reports
      // failure.
      web.Poll();
    }
  }
  web.Poll();
  double now = engine_.time().unscaledTime;
  AdsService::Instance().Tick(now);
  Toasts::Instance().Tick(now);
  NotificationCenter::Instance().Tick(now);
  GalleryPicker::Instance().Tick();
}

void GameServices::LateFrame() { Prefs().Tick(engine_.time().realtimeSinceStartup); }

}  // namespace estrada
