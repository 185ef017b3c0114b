#include "ads/ads_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

Ref<AdsManager> AdsManager::instance_;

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

void AdsManager::Start() { RequestRewardBasedVideo(); }

void AdsManager::OnDestroy() {
  // The banner belongs to the scene that made it.
  AdsService::Instance().Destroy(mBannerAd);
  if (instance_.get() == this) instance_.Reset();
}

void AdsManager::RequestBanner() {
  AdsService& ads = AdsService::Instance();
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
  RequestRewardBasedVideo();
}

}  // namespace estrada
