#pragma once
// Local notifications: channels, notifications scheduled for a time of the unscaled clock, and
// their delivery to the desktop when they fall due while the game runs.
//
// Delivery goes through a sink; the desktop's is the freedesktop notification service on the
// session D-Bus, called from a worker thread so a slow or absent service never holds a frame.
// When no service answers, that is logged once and the game goes on without notifications.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace estrada {

struct NotificationChannel {
  std::string id, name, description;
  int importance = 3;
  bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
  std::vector<long> vibrationPattern;
  int lockScreenVisibility = 0;
};

struct LocalNotification {
  std::string title, text;
  std::string smallIcon, largeIcon;  // icon names of the game's data (data/ads/<name>.png)
  double fireTime = 0;               // unscaled clock, seconds
};

// Where due notifications go. Deliver runs on the sink's own thread; it returns false with a
// reason when the notification could not be shown.
class NotificationSink {
 public:
  virtual ~NotificationSink() = default;
  virtual bool Deliver(const LocalNotification& n, const NotificationChannel& channel,
                       std::string& error) = 0;
};

// The freedesktop service (org.freedesktop.Notifications) on the session bus of
// $DBUS_SESSION_BUS_ADDRESS, or of `address` when one is given. Icons are looked up in `iconDir`.
std::unique_ptr<NotificationSink> MakeDbusNotificationSink(std::string iconDir,
                                                           std::string address = {});

class NotificationCenter {
 public:
  static NotificationCenter& Instance();
  ~NotificationCenter();

  void CancelAll();
  // Registering an existing id updates it.
  void RegisterChannel(const NotificationChannel& channel);
  // Schedules `n` on `channelId`; returns its id (never 0).
  int SendNotification(const LocalNotification& n, const std::string& channelId);

  struct Pending {
    int id;
    std::string channel;
    LocalNotification notification;
  };
  const std::vector<Pending>& pending() const { return pending_; }
  const NotificationChannel* channel(const std::string& id) const;
  // Notifications handed to the sink, and how many it failed to show.
  int delivered() const { return delivered_; }
  int failures() const;

  // Takes the sink (none: due notifications are dropped with a log line). Waits for the old
  // sink's deliveries in flight.
  void SetSink(std::unique_ptr<NotificationSink> sink);
  // Once a frame with the unscaled clock: hands due notifications to the sink's thread and logs
  // what the sink reported since.
  void Tick(double now);
  // Blocks until every notification handed over has been through the sink (tests).
  void Flush();
  void Reset();

 private:
  void Worker();
  void StopWorker();

  std::vector<NotificationChannel> channels_;
  std::vector<Pending> pending_;
  int next_id_ = 1;
  int delivered_ = 0;

  std::unique_ptr<NotificationSink> sink_;
  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  struct Job {
    LocalNotification notification;
    NotificationChannel channel;
  };
  std::deque<Job> jobs_;
  int busy_ = 0;
  bool stop_ = false;
  std::vector<std::string> errors_;  // from the worker, logged on the main thread
  int failures_ = 0;
  bool warned_ = false;
};

}  // namespace estrada
