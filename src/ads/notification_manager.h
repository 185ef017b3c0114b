#pragma once
// Invites the player back to online play: each start cancels what was pending and schedules one
// notification ten minutes ahead, on the game's default channel.
#include "platform/engine/object.h"
#include "platform/services/notifications.h"

namespace estrada {

class NotificationManager : public Component {
 public:
  static constexpr double kAtrasoSegundos = 600;

  NotificationChannel defaultChannel;
  int id = 0;

  void Start() override;
};

}  // namespace estrada
