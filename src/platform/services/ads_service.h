#pragma once
// The ads service as the game sees it: ad objects that are created with a unit id, loaded
// (a load needs the network and takes a moment), shown and destroyed. This stand-in serves
// house ads: a load succeeds when the device is reachable, a full-screen ad stays on screen
// until the player closes it (the front end's close button, or the console's `press`).
#include <memory>
#include <string>
#include <vector>

namespace estrada {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen, RewardedInterstitial };

struct AdObject {
  AdFormat format;
  std::string unitId;
  bool loading = false;
  bool loaded = false;
  std::string loadError;     // set when a load failed
  bool visible = false;      // banner on screen
  bool showing = false;      // full-screen ad on screen
  bool destroyed = false;
  int timesShown = 0;
  double loadDue = 0;        // service clock, seconds
};

class AdsService {
 public:
  static AdsService& Instance();
  static constexpr double kLoadSeconds = 0.5;

  std::shared_ptr<AdObject> Create(AdFormat format, const std::string& unitId);
  void Load(const std::shared_ptr<AdObject>& ad);
  bool IsLoaded(const std::shared_ptr<AdObject>& ad) const {
    return ad && ad->loaded && !ad->destroyed;
  }
  // Full-screen formats: on screen until Dismiss. Banners: visible.
  bool Show(const std::shared_ptr<AdObject>& ad);
  void Hide(const std::shared_ptr<AdObject>& ad);
  void Destroy(const std::shared_ptr<AdObject>& ad);
  void Dismiss(const std::shared_ptr<AdObject>& ad);

  // The ad on screen, if any (the front end draws it; the console closes it).
  std::shared_ptr<AdObject> Showing() const;
  std::shared_ptr<AdObject> VisibleBanner() const;

  // Finishes loads that are due; called once a frame with the real clock.
  void Tick(double now);
  void Reset();

 private:
  std::vector<std::shared_ptr<AdObject>> ads_;
  double now_ = 0;
};

}  // namespace estrada
