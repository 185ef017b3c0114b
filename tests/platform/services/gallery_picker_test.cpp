// The gallery picker on the desktop: the desktop portal's file chooser asked over a private
// session bus (a real dbus-daemon, with a small stand-in portal on it that answers OpenFile the
// way xdg-desktop-portal does: a request handle, then that request's Response signal), the
// fallback to the game's own browser when no portal answers, and the file URIs it hands back.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/gallery_picker.h"
#include "platform/services/session_bus.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-desktop-portal's FileChooser: owns org.freedesktop.portal.Desktop, answers
// OpenFile with a request handle and then sends that request's Response with `response` and,
// when given, one URI.
class FakePortal {
 public:
  // Three steps must succeed before the portal counts as up: connecting to the bus, registering on
  // it, and owning the portal's name. A failure at any of them drops the connection and leaves
  // conn_ null, which is what up() reports. The connection is private to this object, so it has to
  // be closed before its last reference is given back.
  FakePortal(const std::string& address, dbus_uint32_t response, std::string uri)
      : response_(response), uri_(std::move(uri)) {
    DBusError err;
    dbus_error_init(&err);
    conn_ = dbus_connection_open_private(address.c_str(), &err);
    if (conn_ && !dbus_bus_register(conn_, &err)) {
      dbus_connection_close(conn_);
      dbus_connection_unref(conn_);
      conn_ = nullptr;
    }
    // Not queueing turns a name still held by someone else into an immediate failure instead of a
    // silent wait behind the other owner.
    if (conn_ && dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop",
                                       DBUS_NAME_FLAG_DO_NOT_QUEUE, &err) !=
                     DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
      dbus_connection_close(conn_);
      dbus_connection_unref(conn_);
      conn_ = nullptr;
    }
    dbus_error_free(&err);
    // Started last, once the name is owned and every member is built, because Serve uses them from
    // its own thread straight away.
    if (conn_) thread_ = std::thread([this] { Serve(); });
  }
  ~FakePortal() {
    // Serve wakes at least every 50 ms to look at stop_, so the join is short. Joining comes
    // before closing because the thread uses the connection until it ends.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (conn_) {
      dbus_connection_close(conn_);
      dbus_connection_unref(conn_);
    }
  }
  bool up() const { return conn_ != nullptr; }
  // Read writes the title and the MIME type on the serving thread while the test reads them from
  // its own, hence the lock and the copy returned. The call counter is atomic instead.
  std::string title() {
    std::lock_guard lock(mutex_);
    return title_;
  }
  std::string mime() {
    std::lock_guard lock(mutex_);
    return mime_;
  }
  int calls() const { return calls_; }

 private:
  void Serve() {
    // Waits up to 50 ms for traffic and returns false once the connection is lost, which also ends
    // the loop. One read can bring in several messages, so the inner loop empties the queue;
    // anything but OpenFile is dropped unanswered.
    while (!stop_ && dbus_connection_read_write(conn_, 50)) {
      while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile"))
          Answer(m);
        dbus_message_unref(m);
      }
    }
  }

  // The title, then the MIME type of the first filter of the options ("filters": a(sa(us))).
  void Read(DBusMessage* m) {
    // The arguments come in order: parent window, title, options. The strings read here point into
    // the message, which Serve releases afterwards, so they are copied into the members.
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it)) return;
    const char* parent = nullptr;
    const char* title = nullptr;
    dbus_message_iter_get_basic(&it, &parent);
    if (!dbus_message_iter_next(&it)) return;
    dbus_message_iter_get_basic(&it, &title);
    // Held to the end of the function, so it covers mime_ further down as well.
    std::lock_guard lock(mutex_);
    title_ = title ? title : "";
    if (!dbus_message_iter_next(&it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
      return;
    // One iterator per level of nesting: options, entry, variant, list of filters, filter, list of
    // patterns, pattern. Each recurse goes one level down and leaves the outer iterator where it
    // was.
    DBusMessageIter dict, entry, variant, filters, filter, patterns, pattern;
    dbus_message_iter_recurse(&it, &dict);
    for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
      dbus_message_iter_recurse(&dict, &entry);
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      // The last condition also moves the entry from its key to its value, so the recurse below
      // starts on the variant. Skipping an entry still advances the outer loop.
      if (!key || std::string(key) != "filters" || !dbus_message_iter_next(&entry)) continue;
      dbus_message_iter_recurse(&entry, &variant);
      dbus_message_iter_recurse(&variant, &filters);
      dbus_message_iter_recurse(&filters, &filter);
      dbus_message_iter_next(&filter);  // past the filter's name
      dbus_message_iter_recurse(&filter, &patterns);
      dbus_message_iter_recurse(&patterns, &pattern);
      dbus_uint32_t kind = 0;
      const char* value = nullptr;
      dbus_message_iter_get_basic(&pattern, &kind);
      dbus_message_iter_next(&pattern);
      dbus_message_iter_get_basic(&pattern, &value);
      // A pattern is a pair of kind and text. Only kind 1, a MIME type, is recorded; with another
      // kind mime_ keeps its earlier value.
      if (kind == 1 && value) mime_ = value;
    }
  }

  void Answer(DBusMessage* call) {
    // Counting and reading come before anything is sent, so once the picker has its answer,
    // calls(), title() and mime() already describe that request. The count also makes each handle
    // unique: the first call gets a path ending in request/1_1/estrada.
    ++calls_;
    Read(call);
    const std::string handle = "/org/freedesktop/portal/desktop/request/1_" +
                               std::to_string(calls_) + "/estrada";
    const char* h = handle.c_str();
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &h, DBUS_TYPE_INVALID);
    // The reply goes out before the signal on the same connection, so the caller learns the handle
    // before the Response that is sent from that path.
    dbus_connection_send(conn_, reply, nullptr);
    dbus_message_unref(reply);

    DBusMessage* signal =
        dbus_message_new_signal(h, "org.freedesktop.portal.Request", "Response");
    DBusMessageIter args, results, entry, variant, uris;
    dbus_message_iter_init_append(signal, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &response_);
    // Opened even when there is no URI: a cancelled request still carries a results dictionary,
    // just an empty one, and the signal keeps its signature.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &results);
    if (!uri_.empty()) {
      const char* key = "uris";
      const char* u = uri_.c_str();
      dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
      dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
      dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
      dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &u);
      // Containers are closed from the innermost outwards, the reverse of how they were opened.
      dbus_message_iter_close_container(&variant, &uris);
      dbus_message_iter_close_container(&entry, &variant);
      dbus_message_iter_close_container(&results, &entry);
    }
    dbus_message_iter_close_container(&args, &results);
    dbus_connection_send(conn_, signal, nullptr);
    dbus_message_unref(signal);
    dbus_connection_flush(conn_);
  }

  DBusConnection* conn_ = nullptr;
  dbus_uint32_t response_;
  std::string uri_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> calls_{0};
  std::mutex mutex_;
  std::string title_, mime_;
};

// The environment a test changes, put back after it.
class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    // The value is copied because a later setenv may invalidate the pointer. had_ tells a variable
    // that was set to nothing from one that was not set at all, which the destructor has to unset.
    if (const char* v = std::getenv(name)) value_ = v, had_ = true;
  }
  ~SavedEnv() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive this object; the string literals used below do.
  const char* name_;
  std::string value_;
  bool had_ = false;
};

class GalleryPickerTest : public ::testing::Test {
 protected:
  // Members are built before SetUp and destroyed after TearDown, so these save the values before
  // the fixture touches them and restore them last.
  SavedEnv bus_{"DBUS_SESSION_BUS_ADDRESS"}, runtime_{"XDG_RUNTIME_DIR"},
      pictures_{"ESTRADA_PICTURES_DIR"};
  fs::path dir_;

  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("estrada-picker-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    unsetenv("XDG_RUNTIME_DIR");  // never the machine's own session bus
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    GalleryPicker::Instance().usePortal = true;
  }
  void TearDown() override {
    GalleryPicker& g = GalleryPicker::Instance();
    // The picker is one instance shared by all the tests. A browser set by a test captures that
    // test's locals by reference, and they are gone by now, so it must not stay behind.
    g.Answer({});
    g.browser = nullptr;
    g.usePortal = false;
    fs::remove_all(dir_);
  }
  // The private bus, or a skip saying why there is none.
  bool Bus(const testing::SessionBusDaemon& bus) {
    if (bus.address().empty()) return false;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    return true;
  }
  // Ticks the picker until `done` or about 5 s.
  static void TickUntil(const std::atomic<bool>& done) {
    // 500 rounds of 10 ms. Running out of time is not reported here, so callers assert on the flag
    // afterwards.
    for (int i = 0; i < 500 && !done; ++i) {
      GalleryPicker::Instance().Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

// A macro rather than a function because GTEST_SKIP returns from the function it stands in, which
// has to be the test body.
#define NEED_BUS(bus)                                                                   \
  if (!Bus(bus)) GTEST_SKIP() << "no private session bus: dbus-daemon did not start (is " \
                                 "the dbus-daemon package installed?)"

TEST_F(GalleryPickerTest, ThePortalsAnswerIsThePickedFileOrNothingWhenCancelled) {
  testing::SessionBusDaemon bus;
  NEED_BUS(bus);
  struct Case {
    const char* what;
    dbus_uint32_t response;
    std::string uri, path;
  };
  const fs::path picked = dir_ / "minha foto.png";
  const Case cases[] = {
      {"picked", 0, "file://" + (dir_ / "minha%20foto.png").string(), picked.string()},
      {"cancelled", 1, "", ""},
      {"ended another way", 2, "", ""},
      {"a file on another host", 0, "file://servidor/foto.png", ""},
      {"not a file at all", 0, "https://exemplo.com/foto.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new portal for each case, destroyed at the end of the round, which gives up the bus name
    // for the next one.
    FakePortal portal(bus.address(), c.response, c.uri);
    ASSERT_TRUE(portal.up());
    // Starts filled to show that the path is emptied when nothing usable was picked. AskPortal
    // returning true means the portal answered, not that there is a file: the cancelled case
    // returns true with an empty path.
    std::string path = "left over", error;
    EXPECT_TRUE(GalleryPicker::AskPortal("Selecione uma skin", "image/png", path, error)) << error;
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(portal.calls(), 1);
    EXPECT_EQ(portal.title(), "Selecione uma skin");
    EXPECT_EQ(portal.mime(), "image/png");
  }
}

TEST_F(GalleryPickerTest, WithoutAPortalItSaysWhyAndPicksGoToTheGamesBrowser) {
  std::string path, error;
  EXPECT_FALSE(GalleryPicker::AskPortal("t", "image/png", path, error));
  EXPECT_EQ(error, "no session bus");

  testing::SessionBusDaemon bus;
  NEED_BUS(bus);
  // Cleared so that the first message cannot satisfy the check for a reason below.
  error.clear();
  EXPECT_FALSE(GalleryPicker::AskPortal("t", "image/png", path, error));  // a bus, no portal
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(path.empty());

  // The game's browser: the pictures of the picture folder, by name, and its choice answers.
  for (const char* f : {"b.jpeg", "a.png", "notas.txt", "c.JPG"}) std::ofstream(dir_ / f) << "x";
  fs::create_directories(dir_ / "sub");
  std::ofstream(dir_ / "sub" / "d.png") << "x";
  setenv("ESTRADA_PICTURES_DIR", dir_.c_str(), 1);
  std::vector<std::string> listed;
  GalleryPicker& g = GalleryPicker::Instance();
  // Answers from inside the call with the second file: of a.png, b.jpeg and c.JPG, that is b.jpeg.
  g.browser = [&listed](const std::string&, std::vector<std::string> files,
                        GalleryPicker::Picked done) {
    listed = files;
    done(files.at(1));
    return std::function<void()>([] {});
  };
  std::atomic<bool> answered{false};
  std::string got;
  ASSERT_TRUE(g.Pick("Selecione uma skin", "image/png", [&](const std::string& p) {
    got = p;
    answered = true;
  }));
  TickUntil(answered);
  ASSERT_TRUE(answered);
  const std::vector<std::string> want = {(dir_ / "a.png").string(), (dir_ / "b.jpeg").string(),
                                         (dir_ / "c.JPG").string()};
  // Sorted by name, although b.jpeg was written first. The text file and the picture in the
  // subfolder are left out, the upper-case extension counts, and JPEGs are listed even though the
  // pick asked for image/png.
  EXPECT_EQ(listed, want);
  EXPECT_EQ(got, (dir_ / "b.jpeg").string());
  EXPECT_FALSE(g.picking());
}

TEST_F(GalleryPickerTest, APickAsksThePortalOffTheMainThreadAndAnswersOnATick) {
  testing::SessionBusDaemon bus;
  NEED_BUS(bus);
  const fs::path picked = dir_ / "foto.jpg";
  FakePortal portal(bus.address(), 0, "file://" + picked.string());
  ASSERT_TRUE(portal.up());
  GalleryPicker& g = GalleryPicker::Instance();
  bool browsed = false;
  g.browser = [&browsed](const std::string&, std::vector<std::string>, GalleryPicker::Picked) {
    browsed = true;
    return std::function<void()>([] {});
  };
  std::atomic<bool> answered{false};
  std::string got = "unset";
  ASSERT_TRUE(g.Pick("Selecione uma skin", "image/png", [&](const std::string& p) {
    got = p;
    answered = true;
  }));
  // Holds however fast the portal replies, since nothing has ticked the picker yet.
  EXPECT_FALSE(answered) << "the answer waits for a tick on the main thread";
  // One pick at a time.
  EXPECT_FALSE(g.Pick("outra", "image/png", [](const std::string&) {}));
  TickUntil(answered);
  ASSERT_TRUE(answered);
  EXPECT_EQ(got, picked.string());
  EXPECT_FALSE(browsed);
  // The refused second pick never reached the portal.
  EXPECT_EQ(portal.calls(), 1);
}

TEST(FileUri, OnlyALocalFileBecomesAPath) {
  // Escapes are decoded byte by byte and once only: %C3%A3 gives the two UTF-8 bytes of ã, and
  // 100%25 becomes 100%. An empty result means the URI is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"file:///home/ana/Imagens/caminh%C3%A3o%20azul.png", "/home/ana/Imagens/caminhão azul.png"},
      {"file:///a/b.png", "/a/b.png"},
      {"file:///a/100%25.png", "/a/100%.png"},
      {"file:///a/%zz.png", "/a/%zz.png"},   // not an escape: kept as it is
      {"file:///a/b%00.png", ""},            // a NUL would cut the path short
      {"file://servidor/a.png", ""},         // another host's file
      {"file://", ""},
      {"https://exemplo.com/a.png", ""},
      {"", ""},
  };
  for (auto [uri, path] : cases) EXPECT_EQ(PathFromFileUri(uri), path) << uri;
}

}  // namespace
}  // namespace estrada
