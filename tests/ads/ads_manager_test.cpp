// The house ads service behind the ad manager, and the manager's operations with the lines they
// log: loads that fail through their callbacks, full-screen ads that cannot be closed at once,
// the rewarded countdown, the app-open ad and the rewarded interstitial, the banner switches.
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/gerencia_anuncios.h"
#include "core/fixture.h"
#include "platform/services/ad_overlay.h"

namespace estrada {
namespace {

// Runs the ads service and the manager on simulated frames and judges them by callbacks, service
// state, overlay objects and exact log lines. The service is one instance for the whole process,
// while ads stays null until Manager() has built a manager in the scene. Time moves by running
// frames, so a test asks for a load, steps past the load time, shows the ad, steps past its wait
// and then dismisses it. Lines() takes what was logged since the last call, which lets each
// comparison cover one step. The tests built on tables call SetUp() again for each row.
class Ads : public GameFixture {
 protected:
  AdsService& svc = AdsService::Instance();
  AdsManager* ads = nullptr;

  // A scene holding one manager with the build's default unit ids.
  void Manager() {
    BuildSettings cfg;
    GameObject* go = engine.CreateObject("Ads");
    // Kept inactive until all five unit ids are set, so the manager does not wake with empty ones.
    go->SetActive(false);
    ads = go->AddComponent<AdsManager>();
    ads->bannerID = cfg.ad_banner_id;
    ads->InterestitialID = cfg.ad_interstitial_id;
    ads->rewardedID = cfg.ad_rewarded_id;
    ads->appOpenID = cfg.ad_app_open_id;
    ads->rewardedInterstitialID = cfg.ad_rewarded_interstitial_id;
    go->SetActive(true);
    engine.Frame();
  }
  // Counts 60 frames to the second; adding 0.5 before the cast rounds to the nearest frame, so 0.4
  // s is 24 frames even if the product falls just below.
  void Seconds(double s) { engine.Frames(static_cast<int>(s * 60 + 0.5)); }
  // Taking the lines uses them up: a bare Lines() call in a test throws away what came before the
  // step under test.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const LogLine& l : Logger::Instance().TakeNew()) out.push_back(l.text);
    return out;
  }
};

// The second row passes a real id under the wrong format and expects the same error as an id that
// does not exist.
TEST_F(Ads, LoadsFailThroughTheirCallbackWithAReason) {
  struct Case {
    const char* what;
    AdFormat format;
    std::string unit;
    std::function<void()> arrange;
    std::string error;
  };
  BuildSettings cfg;
  const Case cases[] = {
      {"unknown unit", AdFormat::Interstitial, "no-such-unit", [] {}, "unknown ad unit 'no-such-unit'"},
      {"unit of another format", AdFormat::Rewarded, cfg.ad_interstitial_id, [] {},
       "unknown ad unit '" + cfg.ad_interstitial_id + "'"},
      {"offline", AdFormat::Rewarded, cfg.ad_rewarded_id, [] { SetReachabilityOverride(false); },
       "network error"},
      {"missing creative", AdFormat::Interstitial, cfg.ad_interstitial_id,
       [this] {
         // Changes a copy of the current inventory, so the unit ids stay known and the load gets
         // as far as the picture.
         AdInventory inv = svc.inventory();
         inv.creatives[AdFormat::Interstitial] = {{"ads/no_such_picture", "X", "Y"}};
         svc.Configure(inv);
       },
       "creative missing: ads/no_such_picture"},
      {"nothing configured", AdFormat::Rewarded, cfg.ad_rewarded_id,
       [this] { svc.Configure({}); }, "no ads configured"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework calls SetUp() once per test, not per row; the offline setting of the
    // third row must not reach the fourth, which expects a different error.
    SetUp();
    c.arrange();
    // Differs from every expected error and from an empty one, so a callback that never ran can be
    // told apart in the failure message.
    std::string reported = "(not called)";
    auto ad = svc.Create(c.format, c.unit);
    ad->events.loaded = [&](const std::string& e) { reported = e; };
    svc.Load(ad);
    Seconds(AdsService::kLoadSeconds + 0.1);
    EXPECT_EQ(reported, c.error);
    EXPECT_FALSE(svc.IsLoaded(ad));
    EXPECT_FALSE(svc.Show(ad)) << "nothing is shown";
    EXPECT_EQ(svc.Showing(), nullptr);
  }
  // The last row is the one with an empty inventory, so its line is in the log here; keep that in
  // mind when adding rows.
  EXPECT_TRUE(Logger::Instance().Contains("no ads configured")) << "said once, plainly";
}

TEST_F(Ads, FullScreenAdsCloseOnlyAfterTheirWaitAndRewardedOnesReportTheRewardFirst) {
  BuildSettings cfg;
  struct Case {
    AdFormat format;
    std::string unit;
    double wait;
    bool reward;
  };
  const Case cases[] = {
      {AdFormat::Interstitial, cfg.ad_interstitial_id, AdsService::kInterstitialCloseSeconds, false},
      {AdFormat::AppOpen, cfg.ad_app_open_id, AdsService::kAppOpenCloseSeconds, false},
      {AdFormat::Rewarded, cfg.ad_rewarded_id, AdsService::kRewardedSeconds, true},
      {AdFormat::RewardedInterstitial, cfg.ad_rewarded_interstitial_id, AdsService::kRewardedSeconds,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    SetUp();
    auto ad = svc.Create(c.format, c.unit);
    double rewarded = 0;
    int dismissed = 0;
    // Adds up the amounts instead of storing the last one, so a reward reported twice would give
    // double the expected sum.
    ad->events.rewarded = [&](double a) { rewarded += a; };
    ad->events.dismissed = [&] { ++dismissed; };
    svc.Load(ad);
    Seconds(1);
    ASSERT_TRUE(svc.Show(ad));
    // A refused dismissal must also stay silent: the count of 1 checked at the end would be 2 if
    // this call had raised the event.
    EXPECT_FALSE(svc.Dismiss(ad)) << "not yet";
    // Stops 0.2 s short of the wait, and the next step of 0.4 s ends 0.2 s past it, so the change
    // is pinned to within 12 frames on either side.
    Seconds(c.wait - 0.2);
    EXPECT_FALSE(svc.CanClose(*ad));
    EXPECT_EQ(rewarded, 0);
    Seconds(0.4);
    EXPECT_TRUE(svc.CanClose(*ad));
    // Read before Dismiss(), which proves that the reward comes from the countdown and not from
    // closing the ad.
    EXPECT_EQ(rewarded, c.reward ? AdsService::kRewardAmount : 0) << "reported once";
    EXPECT_TRUE(svc.Dismiss(ad));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(svc.Showing(), nullptr);
    EXPECT_FALSE(svc.Show(ad)) << "a full-screen ad is shown once";
  }
}

TEST_F(Ads, TheOverlayShowsTheLoadedBannerAndTheFullScreenAdWithItsCloseButton) {
  Manager();
  EnsureAdOverlay(engine);
  engine.Frame();
  EXPECT_FALSE(Active("AnuncioBanner")) << "nothing until the banner has loaded";
  Seconds(1);
  EXPECT_TRUE(Active("AnuncioBanner"));
  EXPECT_FALSE(TextOf("AnuncioBannerTitulo").empty());
  ads->ShowInterestitial();
  engine.Frame();
  EXPECT_TRUE(Active("AnuncioTelaCheia"));
  EXPECT_FALSE(Active("AnuncioFechar"));
  EXPECT_EQ(TextOf("AnuncioContagem"), "Fechar em 3 s");
  // The close button is pressed only after the whole wait has run on top of the frame above;
  // before that it is inactive.
  Seconds(AdsService::kInterstitialCloseSeconds);
  Press("AnuncioFechar");
  EXPECT_FALSE(Active("AnuncioTelaCheia"));
  EXPECT_EQ(engine.FindAllByName("Anuncios", true).size(), 1u);
  EnsureAdOverlay(engine);
  EXPECT_EQ(engine.FindAllByName("Anuncios", true).size(), 1u) << "one overlay per process";
}

TEST_F(Ads, AppOpenAdLogsEachEventAndIsForgottenOnTheMainThreadAfterItCloses) {
  Manager();
  // Drops the lines logged while the manager started, so that the next check sees only the early
  // show.
  Lines();
  ads->ShowAppOpenAd();
  EXPECT_TRUE(Lines().empty()) << "nothing loaded, nothing shown";
  ads->RequestAndLoadAppOpenAd();
  Seconds(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Requesting App Open ad.",
                         "App Open ad loaded. Please background the app and return."}));
  ads->ShowAppOpenAd();
  // No frame has run since the show: the flag and the three event lines are already there when the
  // call returns.
  EXPECT_TRUE(ads->isShowingAppOpenAd);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "App Open ad opened.", "App Open ad recorded an impression.",
                         "App Open ad received a paid event. (currency: BRL, value: 0"}));
  ads->ShowAppOpenAd();
  EXPECT_TRUE(Lines().empty()) << "one at a time";
  Seconds(AdsService::kAppOpenCloseSeconds + 0.1);
  ASSERT_TRUE(svc.Dismiss(svc.Showing()));
  EXPECT_EQ(Lines(), std::vector<std::string>{"App Open ad dismissed."});
  EXPECT_FALSE(ads->isShowingAppOpenAd);
  EXPECT_NE(ads->appOpenAd, nullptr) << "forgotten on the main thread, not in the event";
  // Closing clears the flag at once but leaves the pointer until this frame, so code that runs in
  // between still sees a closed ad in appOpenAd.
  engine.Frame();
  EXPECT_EQ(ads->appOpenAd, nullptr);

  SetReachabilityOverride(false);
  ads->RequestAndLoadAppOpenAd();
  Seconds(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Requesting App Open ad.",
                                               "App Open ad failed to load with error: network error"}));
}

TEST_F(Ads, RewardedInterstitialLogsItsEventsAndItsRewardButPaysNothing) {
  Manager();
  Lines();
  ads->ShowRewardedInterstitialAd();
  EXPECT_EQ(Lines(), std::vector<std::string>{"Rewarded Interstitial ad is not ready yet."});
  ads->RequestAndLoadRewardedInterstitialAd();
  Seconds(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Requesting Rewarded Interstitial ad.",
                                               "Rewarded Interstitial ad loaded."}));
  // A known balance, so that any payment made by the reward event would show as a change from 10.
  DataGame::Result = 10;
  ads->ShowRewardedInterstitialAd();
  Seconds(AdsService::kRewardedSeconds + 0.1);
  ASSERT_TRUE(svc.Dismiss(svc.Showing()));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Rewarded Interstitial ad presented.",
                         "Rewarded Interstitial ad recorded an impression.",
                         "Rewarded Interstitial ad received a paid event. (currency: BRL, value: 0",
                         "Rewarded Interstitial ad Rewarded : 1",
                         "Rewarded Interstitial ad dismissed."}));
  EXPECT_EQ(DataGame::Result, 10);
  // Unlike the app-open ad, this one is already forgotten when Dismiss() returns, with no frame in
  // between.
  EXPECT_EQ(ads->rewardedInterstitialAd, nullptr);
  ads->ShowRewardedInterstitialAd();
  EXPECT_EQ(Lines(), std::vector<std::string>{"Rewarded Interstitial ad is not ready yet."});
}

TEST_F(Ads, ShowingWhatIsNotLoadedLogsAndShowsNothingAndAskForMore) {
  // Set before the manager exists, so that the loads it starts by itself fail too and nothing is
  // ready for the shows below.
  SetReachabilityOverride(false);
  Manager();
  Seconds(1);
  Lines();
  ads->ShowInterestitial();
  ads->ShowVideoRewarded();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Mostrou INTERSTITICIAL", "Mostrou PREMIADO"}));
  EXPECT_EQ(svc.Showing(), nullptr);
  // The network returns before another frame runs, so the load asked for by the failed show can
  // still finish, although it was requested offline.
  SetReachabilityOverride(true);
  Seconds(1);
  ads->ShowVideoRewarded();  // the one asked for after the failed show has loaded
  ASSERT_NE(svc.Showing(), nullptr);
  EXPECT_EQ(svc.Showing()->format, AdFormat::Rewarded);
}

TEST_F(Ads, BotaoBannerTwiceHidesThenShows) {
  Manager();
  ASSERT_NE(svc.VisibleBanner(), nullptr);
  ads->BotaoBanner();
  EXPECT_EQ(svc.VisibleBanner(), nullptr);
  // The flag runs opposite to the screen: true after the press that hides the banner, false after
  // the one that brings it back.
  EXPECT_TRUE(ads->Exibindo);
  ads->BotaoBanner();
  EXPECT_NE(svc.VisibleBanner(), nullptr);
  EXPECT_FALSE(ads->Exibindo);
}

TEST_F(Ads, TheBannerSwitchHidesTheBannerOnlyWhileBothStartPanelsAreUp) {
  struct Case {
    bool bus, truck;
    bool bannerShown, switchActive;
  };
  const Case cases[] = {
      {false, true, true, false}, {true, false, true, false}, {true, true, false, true},
      {false, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bus) + std::to_string(c.truck));
    SetUp();
    Manager();
    GameObject* bus = engine.CreateObject("CanvasSpawnBus");
    GameObject* truck = engine.CreateObject("CanvasSpawnTruck");
    bus->SetActive(c.bus);
    truck->SetActive(c.truck);
    // The references are filled in after the component is added but before the first frame, where
    // the switch does its work.
    auto* sw = engine.CreateObject("GerenciaAnuncios")->AddComponent<GerenciaAnuncios>();
    sw->SpawnBus = bus;
    sw->SpawnTruck = truck;
    sw->Ads = ads;
    engine.Frame();
    EXPECT_EQ(svc.VisibleBanner() != nullptr, c.bannerShown);
    // The switch stays active only in the row where it hides the banner; in the other three it has
    // turned itself off within one frame.
    EXPECT_EQ(sw->gameObject()->activeSelf(), c.switchActive) << "on its first frame";
  }
}

TEST_F(Ads, InTheDrivingSceneTheBannerComesBackAndTheSwitchTurnsItselfOff) {
  engine.LoadScene(kOfflineScene);
  engine.Frames(3);
  EXPECT_TRUE(Active("CanvasSpawnTruck"));
  EXPECT_FALSE(Active("GerenciaAnuncios"));
  EXPECT_NE(svc.VisibleBanner(), nullptr);
}

}  // namespace
}  // namespace estrada
