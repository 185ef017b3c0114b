// The invitation to online play, scheduled by each start and delivered when it falls due through
// the desktop's notification service: a stand-in service on a private session bus records what
// it is sent. And the toasts.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "ads/notification_manager.h"
#include "ads/simple_toast.h"
#include "core/fixture.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/session_bus.h"
#include "platform/services/toasts.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

// A session bus of its own (dbus-daemon), and optionally the recording notification service.
class PrivateBus {
 public:
  ~PrivateBus() {
    // Zero means never started and -1 a failed fork; passing -1 to kill() would signal every
    // process this user may signal.
    if (recorder_ > 0) {
      kill(recorder_, SIGTERM);
      // Waiting reaps the child and makes sure it has stopped writing before its directory is
      // removed. The bus, being a member, goes only after this body.
      waitpid(recorder_, nullptr, 0);
    }
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const std::string& address() const { return bus_.address(); }

  // Starts the recorder and waits (at most 5 s) until it owns the service's name.
  bool StartRecorder() {
    // The process id keeps test processes that run side by side out of each other's records.
    dir_ = fs::temp_directory_path() / ("estrada-notify-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    record_ = (dir_ / "record.txt").string();
    recorder_ = fork();
    if (recorder_ == 0) {
      execl(NOTIFICATION_RECORDER, NOTIFICATION_RECORDER, address().c_str(), record_.c_str(), "60",
            static_cast<char*>(nullptr));
      // Reached only if execl() failed; _exit() leaves without running the exit handlers and
      // stream flushes copied from the parent.
      _exit(127);
    }
    // A recorder that died early is not noticed as such: all 100 polls of 50 ms run out and the
    // result is false.
    for (int i = 0; i < 100; ++i) {
      if (fs::exists(record_ + ".ready")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string Recorded() const {
    // Opened afresh on each call; before the first notification there is no file, and the result
    // is an empty string.
    std::ifstream in(record_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  testing::SessionBusDaemon bus_;
  pid_t recorder_ = 0;
  fs::path dir_;
  std::string record_;
};

class Invitation : public GameFixture {
 protected:
  NotificationCenter& center = NotificationCenter::Instance();
  void SetUp() override {
    GameFixture::SetUp();
    // The centre is shared by the whole process, so it is reset both before and after each test.
    center.Reset();
  }
  void TearDown() override {
    center.Reset();
    GameFixture::TearDown();
  }
  // The frame lets the new component start and schedule its invitation. Each call adds another
  // object of the same name and leaves the earlier ones in place.
  NotificationManager* StartOne() {
    auto* n = engine.CreateObject("Notificacoes")->AddComponent<NotificationManager>();
    engine.Frame();
    return n;
  }
  void Seconds(double s) { engine.Frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(Invitation, EachStartLeavesOneInvitationTenMinutesAheadOnTheDefaultChannel) {
  NotificationManager* first = StartOne();
  ASSERT_EQ(center.pending().size(), 1u);
  EXPECT_EQ(center.pending()[0].id, first->id);
  // The gap makes the two fire times differ: a start at 0 s is due at 600 s and one at 120 s at
  // 720 s, so an invitation left over from the first start would fail the check below.
  Seconds(120);
  NotificationManager* second = StartOne();
  ASSERT_EQ(center.pending().size(), 1u) << "the earlier one is cancelled";
  const auto& p = center.pending()[0];
  EXPECT_EQ(p.id, second->id);
  EXPECT_NE(second->id, first->id);
  // Allows three frames of 1/60 s between scheduling and this reading of the clock.
  EXPECT_NEAR(p.notification.fireTime, engine.time().unscaledTime + 600, 0.05);
  EXPECT_EQ(p.notification.title, "Vamos jogar o Multiplayer?");
  EXPECT_EQ(p.notification.text, "Divirta-se com seus amigos!");
  EXPECT_EQ(p.notification.smallIcon, "icon_small");
  EXPECT_EQ(p.notification.largeIcon, "icon_large");
  EXPECT_EQ(p.channel, "default_channel");
  const NotificationChannel* ch = center.channel("default_channel");
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->name, "Default Channel");
  EXPECT_EQ(ch->description, "Generic Notification");
  EXPECT_EQ(ch->importance, 3);
  EXPECT_FALSE(ch->canBypassDnd || ch->canShowBadge || ch->enableLights || ch->enableVibration);
}

TEST_F(Invitation, DeliveredThroughTheDesktopServiceWhenItFallsDue) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon (package dbus-daemon) could not start";
  ASSERT_TRUE(bus.StartRecorder());
  // The bus address is passed in, so the invitation goes to the private bus and not to the desktop
  // of whoever runs the tests.
  center.SetSink(MakeDbusNotificationSink((DataRoot() / "ads").string(), bus.address()));
  StartOne();
  Seconds(599);
  center.Flush();
  EXPECT_EQ(center.delivered(), 0);
  EXPECT_EQ(bus.Recorded(), "");
  // Brings the total to a little over 600 s, just past the due time that the 599 s above stopped
  // short of.
  Seconds(1.1);
  center.Flush();
  EXPECT_EQ(center.delivered(), 1);
  EXPECT_EQ(center.failures(), 0);
  EXPECT_TRUE(center.pending().empty());
  // The service is another process with its own working directory, so the icons are expected as
  // absolute paths.
  std::string icon = fs::absolute(DataRoot() / "ads" / "icon_small.png").string();
  std::string large = fs::absolute(DataRoot() / "ads" / "icon_large.png").string();
  // Compares the whole file, so a second delivery would fail as well as a wrong field.
  EXPECT_EQ(bus.Recorded(),
            "Vamos jogar o Multiplayer?|Divirta-se com seus amigos!|" + icon + "|" + large + "\n");
}

TEST_F(Invitation, WithoutANotificationServiceItIsLoggedOnceAndTheGameGoesOn) {
  PrivateBus bus;  // a bus where nobody serves notifications
  ASSERT_FALSE(bus.address().empty());
  center.SetSink(MakeDbusNotificationSink((DataRoot() / "ads").string(), bus.address()));
  for (int i = 0; i < 2; ++i) {
    StartOne();
    // Passes the 600 s delay in both rounds, so each start ends in its own failed delivery.
    Seconds(601);
    center.Flush();
    engine.Frame();
  }
  EXPECT_EQ(center.failures(), 2);
  int said = 0;
  for (const LogLine& l : Logger::Instance().All())
    said += l.text.find("notification service") != std::string::npos;
  // Two failures but a single line: the missing service is reported the first time and not again.
  EXPECT_EQ(said, 1);
  EXPECT_EQ(engine.FindAllByName("Notificacoes", true).size(), 2u);
}

TEST(Toast, AnAbsentTextShowsNothingAndEachLengthStaysItsTime) {
  Engine engine;
  engine.SetFixedFrameTime(1.0 / 60);
  GameServices services{engine};
  Toasts::Instance().Reset();
  EnsureAdOverlay(engine);
  // Steps the clock and then looks, so the times of successive calls add up: the short toast is
  // seen at 0.1 s and 1.9 s and is gone at 2.1 s.
  auto shownAfter = [&](double s) {
    engine.Frames(static_cast<int>(s * 60 + 0.5));
    return engine.Find("Toast", true)->activeInHierarchy();
  };
  SimpleToast::MakeToast(std::nullopt, ToastLength::LENGTH_LONG);
  EXPECT_FALSE(shownAfter(0.1));
  SimpleToast::MakeToast(std::string("Música adicionada"), ToastLength::LENGTH_SHORT);
  EXPECT_TRUE(shownAfter(0.1));
  EXPECT_EQ(engine.Find("ToastTexto", true)->GetComponent<Text>()->text, "Música adicionada");
  EXPECT_TRUE(shownAfter(1.8));
  EXPECT_FALSE(shownAfter(0.2));
  SimpleToast::MakeToast(std::string("Longa"), ToastLength::LENGTH_LONG);
  // Queued while the long toast is still waiting or showing; it must not replace it. At 3.3 s the
  // first text is still up, and by 3.7 s the second has taken over.
  SimpleToast::MakeToast(std::string("Depois"), ToastLength::LENGTH_SHORT);
  EXPECT_TRUE(shownAfter(3.3));
  EXPECT_EQ(engine.Find("ToastTexto", true)->GetComponent<Text>()->text, "Longa");
  EXPECT_TRUE(shownAfter(0.4));
  EXPECT_EQ(engine.Find("ToastTexto", true)->GetComponent<Text>()->text, "Depois")
      << "one after the other";
  // The toasts outlive this test's engine, so the one still showing is cleared before the engine
  // goes.
  Toasts::Instance().Reset();
}

}  // namespace
}  // namespace estrada
