/*
 * Startup work in a fixed order: old notifications are cleared, the channel is filled in and
 * registered, then one invitation is sent through it and its id kept.
 */
#include "ads/notification_manager.h"

#include "platform/engine/engine.h"

namespace estrada {

void NotificationManager::Start() {
  NotificationCenter& center = NotificationCenter::Instance();
  // Comes before the send below, which it would otherwise cancel too.
  center.CancelAll();

  defaultChannel = {};
  defaultChannel.id = "default_channel";
  defaultChannel.name = "Default Channel";
  defaultChannel.description = "Generic Notification";
  defaultChannel.importance = 3;
  defaultChannel.canBypassDnd = false;
  defaultChannel.canShowBadge = false;
  defaultChannel.enableLights = false;
  defaultChannel.enableVibration = false;
  defaultChannel.vibrationPattern.clear();
  defaultChannel.lockScreenVisibility = 0;
  center.RegisterChannel(defaultChannel);

  LocalNotification n;
  n.title = "Vamos jogar o Multiplayer?";
  n.text = "Divirta-se com seus amigos!";
  n.smallIcon = "icon_small";
  n.largeIcon = "icon_large";
  // An absolute time on the engine's unscaled clock: a start at 42 s gives 642.
  n.fireTime = gameObject()->engine().time().unscaledTime + kAtrasoSegundos;
  id = center.SendNotification(n, defaultChannel.id);
}

}  // namespace estrada
