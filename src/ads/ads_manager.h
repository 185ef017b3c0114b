#pragma once
// The scene's ad manager: the banner along the top, the full-screen interstitial, the rewarded
// video, the app-open ad and the rewarded interstitial. Rewards are paid by their own buttons,
// never by this component; what it logs is what the game's ads code has always logged.
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/services/ads_service.h"

namespace estrada {

class AdsManager : public Component {
 public:
  std::string bannerID, InterestitialID, rewardedID, appId;
  std::string appOpenID, rewardedInterstitialID;
  std::string patrocinioID, deviceID;
  // The targeting keyword of the app-open and rewarded-interstitial requests.
  std::string keyword;
  std::shared_ptr<AdObject> mBannerAd, mInterestitialAd, mRewardedAd;
  std::shared_ptr<AdObject> appOpenAd, rewardedInterstitialAd;
  bool isShowingAppOpenAd = false;
  bool Exibindo = false;

  // The scene's manager, found on first use.
  static AdsManager* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void BotaoBanner();
  void RequestInterstitial();
  void ShowInterestitial();
  void RequestRewardBasedVideo();
  void ShowVideoRewarded();
  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd();
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();

 private:
  static Ref<AdsManager> instance_;
};

}  // namespace estrada
