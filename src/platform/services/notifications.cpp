/*
 * Holds scheduled notifications until their time and delivers them over D-Bus from a worker
 * thread. Tick, on the main thread, moves what is due from the pending list to a job queue; the
 * worker takes jobs one at a time, calls the sink and leaves any error for a later Tick to log.
 * The mutex guards the queue, the busy count, the errors and the failure count, while channels and
 * pending notifications stay with the main thread. The worker is joined before its sink is
 * replaced or destroyed.
 */
#include "platform/services/notifications.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/log.h"

namespace estrada {

namespace {

// Connects at the first delivery and keeps that connection for later ones, until it is found
// disconnected or the sink goes.
class DbusSink : public NotificationSink {
 public:
  DbusSink(std::string iconDir, std::string address)
      : icon_dir_(std::move(iconDir)), address_(std::move(address)) {}
  ~DbusSink() override { Drop(); }

  bool Deliver(const LocalNotification& n, const NotificationChannel& channel,
               std::string& error) override {
    if (!Connect(error)) return false;
    DBusMessage* msg = dbus_message_new_method_call(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify");
    if (!msg) {
      error = "out of memory";
      return false;
    }
    std::string app = "estrada";
    std::string icon = IconPath(n.smallIcon);
    std::string large = IconPath(n.largeIcon);
    // Zero replaces nothing, so each call shows a new notification.
    dbus_uint32_t replaces = 0;
    dbus_int32_t timeout = -1;  // the service's default
    // libdbus takes the address of a char pointer for a string, hence these named pointers.
    const char* appName = app.c_str();
    const char* appIcon = icon.c_str();
    const char* summary = n.title.c_str();
    const char* body = n.text.c_str();
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(msg, &args);
    // The arguments must follow the order of Notify's signature, susssasa{sv}i. The first append
    // that fails stops the chain.
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appIcon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
    // No actions are offered, but the empty array must still be sent to match the signature.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
         dbus_message_iter_close_container(&args, &actions);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    if (ok) {
      // The channel's importance as the freedesktop urgency (0 low, 1 normal, 2 critical).
      unsigned char urgency = channel.importance >= 4 ? 2 : (channel.importance <= 1 ? 0 : 1);
      // The default importance 3 gives urgency 1; 4 and up give 2; 1 and below give 0.
      ok = AppendHint(&hints, "urgency", DBUS_TYPE_BYTE, &urgency);
      if (ok && !large.empty()) {
        const char* path = large.c_str();
        ok = AppendHint(&hints, "image-path", DBUS_TYPE_STRING, &path);
      }
      const char* category = "presence";
      ok = ok && AppendHint(&hints, "category", DBUS_TYPE_STRING, &category);
      // The close stands left of && so that it runs even when a hint failed and the container is
      // still open.
      ok = dbus_message_iter_close_container(&args, &hints) && ok;
    }
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    if (!ok) {
      dbus_message_unref(msg);
      error = "out of memory";
      return false;
    }
    DBusError err;
    dbus_error_init(&err);
    // Blocks for up to 3 seconds, which holds up only the worker.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn_, msg, 3000, &err);
    dbus_message_unref(msg);
    if (!reply) {
      error = err.message ? err.message : "no reply";
      dbus_error_free(&err);
      // A dropped connection is made again at the next delivery.
      if (!dbus_connection_get_is_connected(conn_)) Drop();
      return false;
    }
    dbus_message_unref(reply);
    return true;
  }

 private:
  // Writes one {sv} entry: the key, then the value in a variant whose signature is the single type
  // letter. For a string, `value` points to the char pointer, not to the text.
  static bool AppendHint(DBusMessageIter* hints, const char* key, int type, const void* value) {
    DBusMessageIter entry, variant;
    const char sig[2] = {static_cast<char>(type), 0};
    return dbus_message_iter_open_container(hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
           dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
           dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, sig, &variant) &&
           dbus_message_iter_append_basic(&variant, type, value) &&
           dbus_message_iter_close_container(&entry, &variant) &&
           dbus_message_iter_close_container(hints, &entry);
  }

  std::string IconPath(const std::string& name) const {
    // A name with a slash is refused, which keeps the lookup directly inside icon_dir_.
    if (name.empty() || name.find('/') != std::string::npos) return {};
    std::error_code ec;
    std::filesystem::path p = std::filesystem::path(icon_dir_) / (name + ".png");
    // Made absolute because the service is another process with its own working directory.
    return std::filesystem::is_regular_file(p, ec) ? std::filesystem::absolute(p, ec).string()
                                                   : std::string();
  }

  // The session bus the desktop announces, or the user's systemd bus. Never libdbus's
  // autolaunch, which would start a bus of its own for a game that only wanted to notify.
  static std::string SessionBusAddress() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
      std::error_code ec;
      std::filesystem::path bus = std::filesystem::path(run) / "bus";
      if (std::filesystem::exists(bus, ec)) return "unix:path=" + bus.string();
    }
    return {};
  }

  bool Connect(std::string& error) {
    if (conn_) return true;
    DBusError err;
    dbus_error_init(&err);
    std::string address = address_.empty() ? SessionBusAddress() : address_;
    if (address.empty()) {
      error = "no session bus";
      return false;
    }
    conn_ = dbus_connection_open_private(address.c_str(), &err);
    // A bus accepts calls only after registration. When that fails Drop nulls conn_, so the next
    // test handles both failures.
    if (conn_ && !dbus_bus_register(conn_, &err)) Drop();
    if (!conn_) {
      error = std::string("no session bus: ") + (err.message ? err.message : "unknown error");
      dbus_error_free(&err);
      return false;
    }
    // Keeps libdbus from ending the process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(conn_, false);
    return true;
  }

  // Private connections are closed before they are let go.
  void Drop() {
    if (!conn_) return;
    dbus_connection_close(conn_);
    dbus_connection_unref(conn_);
    conn_ = nullptr;
  }

  std::string icon_dir_, address_;
  DBusConnection* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<NotificationSink> MakeDbusNotificationSink(std::string iconDir,
                                                           std::string address) {
  return std::make_unique<DbusSink>(std::move(iconDir), std::move(address));
}

NotificationCenter& NotificationCenter::Instance() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::~NotificationCenter() { StopWorker(); }

// Notifications already queued for the worker are still delivered.
void NotificationCenter::CancelAll() { pending_.clear(); }

void NotificationCenter::RegisterChannel(const NotificationChannel& channel) {
  for (auto& c : channels_) {
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  }
  channels_.push_back(channel);
}

// The pointer holds only until the next new channel is registered, which may move the vector.
const NotificationChannel* NotificationCenter::channel(const std::string& id) const {
  for (auto& c : channels_)
    if (c.id == id) return &c;
  return nullptr;
}

// The channel is looked up when the notification falls due, so it may be registered after this
// call.
int NotificationCenter::SendNotification(const LocalNotification& n, const std::string& channelId) {
  int id = next_id_++;
  pending_.push_back({id, channelId, n});
  return id;
}

int NotificationCenter::failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

// The old worker finishes its queue with the old sink before sink_ changes, since it uses sink_
// without the lock.
void NotificationCenter::SetSink(std::unique_ptr<NotificationSink> sink) {
  StopWorker();
  sink_ = std::move(sink);
  if (!sink_) return;
  stop_ = false;
  worker_ = std::thread([this] { Worker(); });
}

void NotificationCenter::StopWorker() {
  if (!worker_.joinable()) return;
  {
    // Setting stop_ under the lock keeps the worker from missing the wake-up between testing its
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void NotificationCenter::Worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to deliver
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Marks a job that has left the queue but is not finished; Flush waits for both.
    ++busy_;
    // Unlocked during delivery, so Tick can queue more while the service is slow.
    lock.unlock();
    std::string error;
    bool ok = sink_->Deliver(job.notification, job.channel, error);
    lock.lock();
    --busy_;
    if (!ok) {
      ++failures_;
      errors_.push_back(error);
    }
    idle_.notify_all();
  }
}

void NotificationCenter::Tick(double now) {
  std::vector<Pending> due;
  // Later ones stay in front, due ones gather at the end in the order they were scheduled. At now
  // = 10, fire times 12, 9, 8 leave 12 pending and send 9, then 8.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [now](const Pending& p) { return p.notification.fireTime > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  for (auto& p : due) {
    if (!sink_) {
      if (!warned_) Log::Warning("notifications: no notification service; \"" + p.notification.title + "\" not shown");
      warned_ = true;
      continue;
    }
    const NotificationChannel* ch = channel(p.channel);
    {
      std::lock_guard lock(mutex_);
      // An unregistered channel still delivers, with default settings under the id asked for.
      NotificationChannel unknown;
      unknown.id = p.channel;
      jobs_.push_back({p.notification, ch ? *ch : unknown});
    }
    // Counts handovers, including those the sink then fails to show.
    ++delivered_;
    wake_.notify_all();
  }
  std::vector<std::string> errors;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock and logged after it, so the worker does not wait on the log.
    errors.swap(errors_);
  }
  for (auto& e : errors) {
    // Once: without a service every later invitation would fail the same way.
    if (!warned_) Log::Warning("notifications: the desktop notification service did not answer (" + e + "); going on without notifications");
    warned_ = true;
  }
}

// Returns at once when nothing is queued or in progress.
void NotificationCenter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

void NotificationCenter::Reset() {
  // Delivers what is queued before the sink goes. Afterwards there is no worker until SetSink
  // starts one.
  StopWorker();
  sink_.reset();
  channels_.clear();
  pending_.clear();
  next_id_ = 1;
  delivered_ = 0;
  std::lock_guard lock(mutex_);
  jobs_.clear();
  errors_.clear();
  failures_ = 0;
  warned_ = false;
  stop_ = false;
}

}  // namespace estrada
