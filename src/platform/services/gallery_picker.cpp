/*
 * Gets one picture path from the player, by way of the desktop's file chooser portal over D-Bus
 * or, if that fails, the game's own browser. Pick starts a worker thread that blocks in AskPortal
 * and leaves its result in fields guarded by a mutex; Tick collects it and either finishes the
 * pick or opens the browser. A dropped file can answer an open pick as well. Every route ends in
 * Finish, which runs the caller's callback once, with an empty path when nothing was chosen.
 */
#include "platform/services/gallery_picker.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"

namespace estrada {

namespace fs = std::filesystem;

namespace {

// Set by the destructor and polled by the wait loop in AskPortal, so that shutdown does not have
// to wait for the player to close the dialog.
std::atomic<bool> stopping{false};

std::string Lower(std::string s) {
  // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
  // of UTF-8 names can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Prefers the address in the environment, then the socket in the runtime directory, giving for
// example "unix:path=/run/user/1000/bus". An empty result makes Pick skip the portal.
std::string SessionBus() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    std::error_code ec;
    fs::path bus = fs::path(run) / "bus";
    if (fs::exists(bus, ec)) return "unix:path=" + bus.string();
  }
  return {};
}

// The XDG pictures folder named in ~/.config/user-dirs.dirs ("$HOME/Imagens").
std::string XdgPictures(const std::string& home) {
  const char* cfg = std::getenv("XDG_CONFIG_HOME");
  fs::path file = (cfg && *cfg ? fs::path(cfg) : fs::path(home) / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (!v.empty() && v.back() == '"') v.pop_back();
    // "$HOME" is five characters long, so with a home of /home/u the value "$HOME/Imagens" becomes
    // "/home/u/Imagens".
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    return v;
  }
  return {};
}

// Appends the FileChooser's "filters" option: one filter of PNG and JPEG pictures.
bool AppendFilters(DBusMessageIter* dict, const std::string& mime) {
  DBusMessageIter entry, variant, filters, filter, patterns, pattern;
  const char* key = "filters";
  const char* name = "Imagens";
  std::vector<std::string> types = {mime};
  for (const char* t : {"image/png", "image/jpeg"})
    if (std::find(types.begin(), types.end(), t) == types.end()) types.emplace_back(t);
  // The value is an array of filters, each a name with an array of (kind, string) pairs. The &&
  // chain stops at the first failed append, and the caller then does not send the message.
  bool ok = dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant) &&
            dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters) &&
            dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter) &&
            dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name) &&
            dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
  for (const std::string& t : types) {
    dbus_uint32_t kind = 1;  // a MIME type, not a glob
    const char* s = t.c_str();
    ok = ok && dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern) &&
         dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &kind) &&
         dbus_message_iter_append_basic(&pattern, DBUS_TYPE_STRING, &s) &&
         dbus_message_iter_close_container(&patterns, &pattern);
  }
  // Containers must be closed from the innermost outwards, each against the iterator it was opened
  // from.
  return ok && dbus_message_iter_close_container(&filter, &patterns) &&
         dbus_message_iter_close_container(&filters, &filter) &&
         dbus_message_iter_close_container(&variant, &filters) &&
         dbus_message_iter_close_container(&entry, &variant) &&
         dbus_message_iter_close_container(dict, &entry);
}

// The first of the "uris" in a Response's results.
std::string FirstUri(DBusMessageIter* results) {
  if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return {};
  DBusMessageIter dict;
  dbus_message_iter_recurse(results, &dict);
  while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING)
      dbus_message_iter_get_basic(&entry, &key);
    // Moves from the key to its value within the same dictionary entry; the outer iterator moves
    // on separately at the end of the loop.
    if (key && std::string(key) == "uris" && dbus_message_iter_next(&entry) &&
        dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
      dbus_message_iter_recurse(&entry, &variant);
      if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY) {
        dbus_message_iter_recurse(&variant, &uris);
        if (dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING) {
          const char* uri = nullptr;
          dbus_message_iter_get_basic(&uris, &uri);
          // The text belongs to the message, so it is returned as a copy that outlives the
          // caller's unref.
          return uri ? uri : "";
        }
      }
    }
    dbus_message_iter_next(&dict);
  }
  return {};
}

}  // namespace

std::string PathFromFileUri(const std::string& uri) {
  const std::string scheme = "file://";
  if (uri.rfind(scheme, 0) != 0) return {};
  std::string rest = uri.substr(scheme.size());
  if (rest.empty() || rest[0] != '/') return {};  // a file on another host
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    // An incomplete or non-hexadecimal escape is copied as it stands: a trailing "%4" stays "%4".
    if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      // Two hexadecimal digits always fit one byte. Accented letters come as several escapes and
      // are rebuilt byte by byte, so %C3%A9 yields the two UTF-8 bytes of é.
      out.push_back(static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(rest[i]);
    }
  }
  // A decoded %00 would cut the path short in C file functions, so such a URI is refused.
  if (out.find('\0') != std::string::npos) return {};
  return out;
}

// Blocks until the player is done, so it belongs on the worker thread. True means that the portal
// answered, even if the player cancelled and path is empty; false, with error set, means that it
// could not be used and the browser should open instead.
bool GalleryPicker::AskPortal(const std::string& title, const std::string& mime,
                              std::string& path, std::string& error) {
  path.clear();
  std::string address = SessionBus();
  if (address.empty()) {
    error = "no session bus";
    return false;
  }
  DBusError err;
  dbus_error_init(&err);
  // A private connection is not shared with other users of libdbus in the process, so it can be
  // closed here; it must be closed before the last unref.
  DBusConnection* conn = dbus_connection_open_private(address.c_str(), &err);
  if (conn && !dbus_bus_register(conn, &err)) {
    dbus_connection_close(conn);
    dbus_connection_unref(conn);
    conn = nullptr;
  }
  if (!conn) {
    error = std::string("no session bus: ") + (err.message ? err.message : "?");
    dbus_error_free(&err);
    return false;
  }
  // With this flag on, libdbus would end the whole process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(conn, false);
  auto close = [&] {
    dbus_connection_close(conn);
    dbus_connection_unref(conn);
  };
  const char* portal = "org.freedesktop.portal.Desktop";
  if (!dbus_bus_name_has_owner(conn, portal, &err)) {
    // The call also returns false without an error when nobody owns the name, in which case
    // message is null.
    error = err.message ? err.message : "no desktop portal";
    dbus_error_free(&err);
    close();
    return false;
  }
  // Subscribed before the request is sent, so that a quick Response cannot slip past.
  dbus_bus_add_match(conn, "type='signal',interface='org.freedesktop.portal.Request',member='Response'",
                     &err);
  dbus_error_free(&err);

  DBusMessage* msg = dbus_message_new_method_call(portal, "/org/freedesktop/portal/desktop",
                                                  "org.freedesktop.portal.FileChooser", "OpenFile");
  DBusMessageIter args, dict;
  const char* parent = "";
  const char* t = title.c_str();
  dbus_message_iter_init_append(msg, &args);
  bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &t) &&
            dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict) &&
            AppendFilters(&dict, mime) && dbus_message_iter_close_container(&args, &dict);
  // The five seconds cover only the reply carrying the request's handle, not the time the player
  // takes to choose.
  DBusMessage* reply = ok ? dbus_connection_send_with_reply_and_block(conn, msg, 5000, &err) : nullptr;
  dbus_message_unref(msg);
  const char* handle = nullptr;
  if (!reply || !dbus_message_get_args(reply, &err, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID)) {
    error = std::string("the portal refused: ") + (err.message ? err.message : "?");
    dbus_error_free(&err);
    if (reply) dbus_message_unref(reply);
    close();
    return false;
  }
  // The handle points into the reply, so it is copied before the reply is released.
  std::string request = handle;
  dbus_message_unref(reply);

  // The answer comes as the request's Response signal, whenever the player is done.
  bool answered = false;
  // Waits at most 250 ms at a time so that stopping is noticed soon. The call returns false once
  // the connection is lost, which ends the loop unanswered.
  while (!answered && !stopping && dbus_connection_read_write(conn, 250)) {
    while (DBusMessage* m = dbus_connection_pop_message(conn)) {
      // The match rule lets through the Response of any request, so the object path decides
      // whether this one is ours.
      if (dbus_message_is_signal(m, "org.freedesktop.portal.Request", "Response") &&
          dbus_message_get_path(m) && request == dbus_message_get_path(m)) {
        DBusMessageIter it;
        // Starts as a non-zero code so that a malformed signal counts as no choice; only 0 means
        // that files were picked.
        dbus_uint32_t response = 2;
        if (dbus_message_iter_init(m, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32) {
          dbus_message_iter_get_basic(&it, &response);
          if (response == 0 && dbus_message_iter_next(&it)) path = PathFromFileUri(FirstUri(&it));
        }
        answered = true;
      }
      dbus_message_unref(m);
    }
  }
  close();
  if (!answered) error = "the portal went away";
  return answered;
}

GalleryPicker& GalleryPicker::Instance() {
  static GalleryPicker picker;
  return picker;
}

GalleryPicker::~GalleryPicker() {
  // Must come before the join, which would otherwise last as long as the dialog. The join itself
  // is needed because the worker uses this object's mutex and fields.
  stopping = true;
  if (worker_.joinable()) worker_.join();
}

// Judges by the extension alone, in any letter case, without opening the file: "FOTO.JPG" passes.
bool GalleryPicker::LooksLikePicture(const std::string& path) {
  std::string ext = Lower(fs::path(path).extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::vector<std::string> GalleryPicker::PictureFolders() {
  std::vector<std::string> out;
  auto add = [&out](const std::string& d) {
    std::error_code ec;
    // Drops missing folders and exact repeats, such as an XDG folder that is also one of the fixed
    // names below.
    if (!d.empty() && fs::is_directory(d, ec) &&
        std::find(out.begin(), out.end(), d) == out.end())
      out.push_back(d);
  };
  // When set, this folder replaces all the others, even if it does not exist and the list ends up
  // empty.
  if (const char* d = std::getenv("ESTRADA_PICTURES_DIR"); d && *d) {
    add(d);
    return out;
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) return out;
  add(XdgPictures(home));
  for (const char* n : {"Pictures", "Imagens", "Imágenes"}) add((fs::path(home) / n).string());
  return out;
}

std::vector<std::string> GalleryPicker::PictureFiles(size_t limit) {
  std::vector<std::string> files;
  for (const std::string& dir : PictureFolders()) {
    std::error_code ec;
    // Bounds the work in huge folders: with a limit of 10, collecting stops at 40 paths over all
    // folders, and the first 10 in path order are returned. An error ends only the current folder.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end && files.size() < limit * 4;
         it.increment(ec)) {
      if (it->is_regular_file(ec) && LooksLikePicture(it->path().string()))
        files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  if (files.size() > limit) files.resize(limit);
  return files;
}

bool GalleryPicker::Pick(const std::string& title, const std::string& mime, Picked done) {
  if (picking()) return false;
  done_ = std::move(done);
  title_ = title;
  if (usePortal && !SessionBus().empty()) {
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // terminates the program.
    if (worker_.joinable()) worker_.join();
    // Clears leftovers of an earlier pick, which Tick would otherwise take as the answer to this
    // one.
    portal_answer_.reset();
    portal_failed_ = false;
    worker_ = std::thread([this, title, mime] {
      std::string path, error;
      bool answered = AskPortal(title, mime, path, error);
      // Locked only after the dialog is over, so Tick is not held up meanwhile. The callback is
      // left to Tick and does not run on this thread.
      std::lock_guard lock(mutex_);
      if (answered) {
        portal_answer_ = path;
      } else {
        Log::Info("gallery: no desktop file chooser (" + error + "); the game's browser opens");
        portal_failed_ = true;
      }
    });
    return true;
  }
  portal_failed_ = true;  // straight to the browser, on the next Tick
  return true;
}

void GalleryPicker::Finish(const std::string& path) {
  // The callback is taken out and cleared before it is called, so it can start a new pick without
  // that one being wiped afterwards.
  Picked done = std::move(done_);
  done_ = nullptr;
  // Still set when the pick was answered from elsewhere, such as a dropped file, while the browser
  // was open; this closes it.
  if (auto dismiss = std::move(dismiss_)) {
    dismiss_ = nullptr;
    dismiss();
  }
  if (done) done(path);
}

bool GalleryPicker::Answer(const std::string& path) {
  if (!picking()) return false;
  Finish(path);
  return true;
}

void GalleryPicker::Dropped(const std::string& path) {
  // A file of another kind leaves the open pick waiting.
  if (!LooksLikePicture(path)) {
    Log::Info("gallery: dropped file is not a PNG or JPEG picture");
    return;
  }
  if (!Answer(path)) Log::Info("gallery: a picture was dropped with no picker open");
}

void GalleryPicker::Tick() {
  std::optional<std::string> answer;
  bool failed = false;
  {
    // Takes the result and empties the slots in one step. The lock is released before any callback
    // runs, so a pick started there can hand over its own result.
    std::lock_guard lock(mutex_);
    answer.swap(portal_answer_);
    std::swap(failed, portal_failed_);
  }
  // A late portal result for a pick that was already answered has been taken out above and is
  // dropped here.
  if (!picking()) return;
  if (answer) {
    Finish(*answer);
  } else if (failed) {
    if (browser) {
      dismiss_ = browser(title_, PictureFiles(), [this](const std::string& path) {
        // Without this, Finish would call the closing function of a browser that is already
        // closing.
        dismiss_ = nullptr;  // it closes itself
        if (picking()) Finish(path);
      });
    } else {
      // With no browser set, an empty path still reaches the caller, who would otherwise wait for
      // ever.
      Finish({});
    }
  }
}

}  // namespace estrada
