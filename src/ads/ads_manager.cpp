/*
 * Requests ads from the shared AdsService, keeps them in the manager's members and shows them on
 * demand. Awake requests the banner, the interstitial and the rewarded video, whose members are
 * set at once, before loading ends. The app-open and rewarded-interstitial members are set only by
 * a successful load, so a null there means nothing is ready to show. Event handlers that touch the
 * manager hold a Ref to it and test it first, because an event can arrive after the component is
 * gone.
 */
#include "ads/ads_manager.h"

#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

namespace {

// "{0} (currency: {1}, value: {2}" filled in, as the paid events have always been logged.
std::string PaidLine(const std::string& what, const std::string& currency, long long value) {
  return what + " (currency: " + currency + ", value: " + std::to_string(value);
}

// %g keeps six significant digits and drops trailing zeros: 10.0 becomes "10" and 2.5 stays "2.5".
std::string Amount(double amount) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", amount);
  return buf;
}

}  // namespace

Ref<AdsManager> AdsManager::instance_;

// Looks the manager up only while none is cached and an engine exists. The result can be null, and
// the search is then repeated on the next call.
AdsManager* AdsManager::Instance() {
  if (!instance_ && Engine::HasCurrent())
    instance_ = Engine::Current().FindObjectOfType<AdsManager>(true);
  return instance_.get();
}

void AdsManager::Awake() {
  RequestBanner();
  RequestInterstitial();
  RequestRewardBasedVideo();
}

void AdsManager::Start() {
  RequestRewardBasedVideo();
  // Does nothing unless an app-open ad has already finished loading.
  ShowAppOpenAd();
}

void AdsManager::OnDestroy() {
  // The banner belongs to the scene that made it.
  AdsService::Instance().Destroy(mBannerAd);
  // Clears the cached pointer only if it refers to this object, so destroying another manager does
  // not make Instance() forget the current one.
  if (instance_.get() == this) instance_.Reset();
}

void AdsManager::RequestBanner() {
  AdsService& ads = AdsService::Instance();
  // Drops the previous banner first, so that repeated requests do not leave several behind.
  ads.Destroy(mBannerAd);
  mBannerAd = ads.Create(AdFormat::Banner, bannerID);
  ads.Load(mBannerAd);
  ads.Show(mBannerAd);
}

void AdsManager::ShowBanner() { AdsService::Instance().Show(mBannerAd); }
void AdsManager::HideBanner() { AdsService::Instance().Hide(mBannerAd); }
void AdsManager::DestroyBanner() {
  if (!mBannerAd) return;
  AdsService::Instance().Destroy(mBannerAd);
}

// Exibindo is true while this button has the banner hidden. It starts false and Awake shows the
// banner, so the first press hides it and the second brings it back. ShowBanner and HideBanner
// called directly leave the flag as it is.
void AdsManager::BotaoBanner() {
  if (Exibindo) {
    ShowBanner();
    Exibindo = false;
  } else {
    HideBanner();
    Exibindo = true;
  }
}

void AdsManager::RequestInterstitial() {
  AdsService& ads = AdsService::Instance();
  mInterestitialAd = ads.Create(AdFormat::Interstitial, InterestitialID);
  ads.Load(mInterestitialAd);
}

void AdsManager::ShowInterestitial() {
  Log::Info("Mostrou INTERSTITICIAL");
  AdsService& ads = AdsService::Instance();
  // If the ad is still loading, nothing is shown and the pending request is kept. After a show the
  // next ad is requested straight away, so that it can load in the meantime.
  if (ads.IsLoaded(mInterestitialAd)) {
    ads.Show(mInterestitialAd);
    RequestInterstitial();
  }
}

void AdsManager::RequestRewardBasedVideo() {
  AdsService& ads = AdsService::Instance();
  mRewardedAd = ads.Create(AdFormat::Rewarded, rewardedID);
  ads.Load(mRewardedAd);
}

void AdsManager::ShowVideoRewarded() {
  Log::Info("Mostrou PREMIADO");
  AdsService& ads = AdsService::Instance();
  if (ads.IsLoaded(mRewardedAd)) ads.Show(mRewardedAd);
  // Runs whether or not an ad was shown, unlike in ShowInterestitial, so every call replaces
  // mRewardedAd.
  RequestRewardBasedVideo();
}

void AdsManager::RequestAndLoadAppOpenAd() {
  Log::Info("Requesting App Open ad.");
  AdsService& ads = AdsService::Instance();
  auto ad = ads.Create(AdFormat::AppOpen, appOpenID);
  ad->keyword = keyword;
  Ref<AdsManager> self = this;
  // The handler is stored inside the ad itself; a shared pointer captured there would make the ad
  // own itself and never be freed.
  std::weak_ptr<AdObject> weak = ad;
  ad->events.loaded = [self, weak](const std::string& error) {
    if (!error.empty()) {
      Log::Info("App Open ad failed to load with error: " + error);
      return;
    }
    Log::Info("App Open ad loaded. Please background the app and return.");
    // Only a successful load reaches this point; after a failure the member keeps what it had.
    if (self) self->appOpenAd = weak.lock();
  };
  ads.Load(ad);
}

void AdsManager::ShowAppOpenAd() {
  if (isShowingAppOpenAd || !appOpenAd) return;
  AdsService& ads = AdsService::Instance();
  Ref<AdsManager> self = this;
  // Forgetting the ad happens on the main thread, as the SDK's events may come from elsewhere.
  auto forget = [self] {
    AdsService::Instance().RunOnMainThread([self] {
      // Tested again because the manager may be destroyed between the event and the moment the
      // queued work runs.
      if (!self) return;
      AdsService::Instance().Destroy(self->appOpenAd);
      self->appOpenAd.reset();
    });
  };
  AdEvents& ev = appOpenAd->events;
  // The flag is cleared at once, while the ad itself is released later by the work queued on the
  // main thread. A failed presentation takes the same path, so neither outcome leaves the flag
  // set.
  ev.dismissed = [self, forget] {
    Log::Info("App Open ad dismissed.");
    if (self) self->isShowingAppOpenAd = false;
    forget();
  };
  ev.failedToPresent = [self, forget](const std::string& message) {
    Log::Info("App Open ad failed to present with error: " + message);
    if (self) self->isShowingAppOpenAd = false;
    forget();
  };
  ev.presented = [self] {
    Log::Info("App Open ad opened.");
    if (self) self->isShowingAppOpenAd = true;
  };
  ev.impression = [] { Log::Info("App Open ad recorded an impression."); };
  ev.paid = [](const std::string& currency, long long value) {
    Log::Info(PaidLine("App Open ad received a paid event.", currency, value));
  };
  ads.Show(appOpenAd);
}

void AdsManager::RequestAndLoadRewardedInterstitialAd() {
  Log::Info("Requesting Rewarded Interstitial ad.");
  AdsService& ads = AdsService::Instance();
  auto ad = ads.Create(AdFormat::RewardedInterstitial, rewardedInterstitialID);
  ad->keyword = keyword;
  Ref<AdsManager> self = this;
  std::weak_ptr<AdObject> weak = ad;
  // The remaining handlers are attached only once the load has succeeded and both the manager and
  // the ad still exist.
  ad->events.loaded = [self, weak](const std::string& error) {
    if (!error.empty()) {
      Log::Info("Rewarded Interstitial ad load failed with error: " + error);
      return;
    }
    auto loaded = weak.lock();
    if (!self || !loaded) return;
    self->rewardedInterstitialAd = loaded;
    Log::Info("Rewarded Interstitial ad loaded.");
    AdEvents& ev = loaded->events;
    ev.presented = [] { Log::Info("Rewarded Interstitial ad presented."); };
    ev.dismissed = [self] {
      Log::Info("Rewarded Interstitial ad dismissed.");
      // An ad is good for one showing: with the member empty, ShowRewardedInterstitialAd reports
      // that none is ready until another load succeeds.
      if (self) self->rewardedInterstitialAd.reset();
    };
    ev.failedToPresent = [self](const std::string& message) {
      Log::Info("Rewarded Interstitial ad failed to present with error: " + message);
      if (self) self->rewardedInterstitialAd.reset();
    };
    ev.paid = [](const std::string& currency, long long value) {
      Log::Info(PaidLine("Rewarded Interstitial ad received a paid event.", currency, value));
    };
    ev.impression = [] { Log::Info("Rewarded Interstitial ad recorded an impression."); };
  };
  ads.Load(ad);
}

void AdsManager::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) {
    Log::Info("Rewarded Interstitial ad is not ready yet.");
    return;
  }
  // Set before Show so that the reward event finds its handler. It only logs the amount and grants
  // nothing.
  rewardedInterstitialAd->events.rewarded = [](double amount) {
    Log::Info("Rewarded Interstitial ad Rewarded : " + Amount(amount));
  };
  AdsService::Instance().Show(rewardedInterstitialAd);
}

}  // namespace estrada
