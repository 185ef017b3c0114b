// A stand-in desktop notification service for the tests: owns org.freedesktop.Notifications on
// the bus at argv[1], answers Notify with an id and appends "summary|body|app_icon|image-path"
// for each notification to the file argv[2]; writes argv[2].ready once it owns the name. Ends by
// itself after argv[3] seconds (default 30), so a test that dies leaves nothing running.
#include <dbus/dbus.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Plays the receiving end of desktop notifications on a D-Bus bus, so that a test can read what a
// client really sent. main() joins the bus, takes the service name, announces itself through the
// ready file and then polls for calls until its time is up or the bus goes away. For each Notify
// it hands the hints to this function, which walks the dictionary's key and variant pairs and
// gives back the image path, or an empty string if there is no such string entry. The record is
// written before the reply is sent, so a client that has its answer can already find its line.
std::string HintImagePath(DBusMessageIter* hints) {
  std::string path;
  DBusMessageIter entry;
  dbus_message_iter_recurse(hints, &entry);
  while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter kv, variant;
    dbus_message_iter_recurse(&entry, &kv);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&kv, &key);
    dbus_message_iter_next(&kv);
    dbus_message_iter_recurse(&kv, &variant);
    if (key && std::strcmp(key, "image-path") == 0 &&
        dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
      const char* v = nullptr;
      dbus_message_iter_get_basic(&variant, &v);
      // The text belongs to the message, so it is copied here, before main() releases the message.
      path = v ? v : "";
    }
    dbus_message_iter_next(&entry);
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: notification_recorder BUS_ADDRESS RECORD_FILE [SECONDS]\n");
    return 2;
  }
  // Text that is not a number gives 0, and the loop then ends at once, right after the ready file
  // is written.
  int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* c = dbus_connection_open_private(argv[1], &err);
  if (!c || !dbus_bus_register(c, &err)) {
    std::fprintf(stderr, "notification_recorder: %s\n", err.message ? err.message : "no bus");
    return 1;
  }
  // Without queueing, a second recorder on the same bus fails here instead of waiting unseen for
  // the name.
  if (dbus_bus_request_name(c, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                            &err) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    std::fprintf(stderr, "notification_recorder: name taken\n");
    return 1;
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // first message is read.
  std::ofstream(std::string(argv[2]) + ".ready") << "ready\n";
  dbus_uint32_t next = 1;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Waits at most 100 ms for traffic, which keeps the deadline checked on a quiet bus; a lost
  // connection returns false and ends the loop.
  while (std::chrono::steady_clock::now() < end && dbus_connection_read_write(c, 100)) {
    while (DBusMessage* m = dbus_connection_pop_message(c)) {
      DBusMessage* reply = nullptr;
      if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
        DBusMessageIter it;
        const char *app = "", *icon = "", *summary = "", *body = "";
        dbus_uint32_t replaces = 0;
        std::string image;
        // The arguments are read by position, so each read must be followed by one step forward,
        // including over the unused actions.
        if (dbus_message_iter_init(m, &it)) {
          dbus_message_iter_get_basic(&it, &app);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &replaces);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &icon);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &summary);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &body);
          dbus_message_iter_next(&it);  // actions
          dbus_message_iter_next(&it);  // hints
          if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) image = HintImagePath(&it);
        }
        std::ofstream(argv[2], std::ios::app)
            << summary << '|' << body << '|' << icon << '|' << image << '\n';
        reply = dbus_message_new_method_return(m);
        // The replaced id is read but not used: each notification gets a new number, counting from
        // 1.
        dbus_uint32_t id = next++;
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
      } else if (dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
        reply = dbus_message_new_error(m, DBUS_ERROR_UNKNOWN_METHOD, "not served here");
      }
      if (reply) {
        dbus_connection_send(c, reply, nullptr);
        dbus_connection_flush(c);
        dbus_message_unref(reply);
      }
      dbus_message_unref(m);
    }
  }
  // A private connection has to be closed by its owner before the last reference is dropped.
  dbus_connection_close(c);
  dbus_connection_unref(c);
  return 0;
}
