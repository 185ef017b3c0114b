#pragma once
// The scene's ad manager: the banner along the top, the full-screen interstitial and the
// rewarded video. Rewards are paid by their own buttons, never by this component.
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/services/ads_service.h"

namespace estrada {

class AdsManager : public Component {
 public:
  std::string bannerID, InterestitialID, rewardedID, appId;
  std::string patrocinioID, deviceID;
  std::shared_ptr<AdObject> mBannerAd, mInterestitialAd, mRewardedAd;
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

 private:
  static Ref<AdsManager> instance_;
};

}  // namespace estrada
