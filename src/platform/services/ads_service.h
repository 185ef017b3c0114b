#pragma once
// The ads service as the game sees it: ad objects created with a unit id, loaded (a load takes a
// moment and needs the network), shown and destroyed, with the events a mobile ads SDK reports.
//
// On the desktop it serves the game's own house ads: the inventory (which unit id is which
// format, and the creatives each format rotates through) is configured once at start from the
// build settings and data/ads/creatives.json. A unit id the inventory does not know, a missing
// creative or an unreachable network fail the load through its callback; an inventory with no
// application id or no unit ids is "no ads configured": every load fails and nothing is shown.
// The interface is kept to what an SDK on a phone offers, so one could sit behind it instead.
//
// Everything runs on the main thread: the front end (or the console) shows what is on screen
// and calls Dismiss; Tick, once a frame, finishes loads, runs the countdowns of full-screen ads
// and drains the actions posted with RunOnMainThread.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace estrada {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen, RewardedInterstitial };

// One picture with its words, drawn by the ad overlay.
struct AdCreative {
  std::string picture;   // asset name under the data directory, e.g. "ads/online"
  std::string headline;
  std::string text;
};

// The events an SDK reports on an ad. Each may be empty.
struct AdEvents {
  std::function<void(const std::string& error)> loaded;  // error empty: loaded
  std::function<void()> presented;
  std::function<void()> dismissed;
  std::function<void(const std::string& message)> failedToPresent;
  std::function<void()> impression;
  std::function<void(const std::string& currency, long long micros)> paid;
  std::function<void(double amount)> rewarded;
};

struct AdObject {
  AdFormat format = AdFormat::Banner;
  std::string unitId;
  std::string keyword;       // the request's targeting keyword; empty for an empty request
  AdEvents events;
  bool loading = false;
  bool loaded = false;
  std::string loadError;     // set when a load failed
  bool visible = false;      // banner on screen
  bool showing = false;      // full-screen ad on screen
  bool destroyed = false;
  bool rewardGranted = false;
  int timesShown = 0;
  double loadDue = 0;        // service clock, seconds
  double shownAt = 0;        // service clock, seconds
  AdCreative creative;       // picked when the load finishes
};

struct AdInventory {
  std::string appId;
  std::map<std::string, AdFormat> units;                // unit id -> its format
  std::map<AdFormat, std::vector<AdCreative>> creatives;
  std::filesystem::path assetDir;                       // where the creatives' pictures live
  bool configured() const { return !appId.empty() && !units.empty(); }
};

// Reads the creatives file ({"banner": [{"picture", "headline", "text"}...], "interstitial": ...,
// "rewarded", "app_open", "rewarded_interstitial"}). A missing or malformed file is logged and
// gives no creatives, so every load then fails with a clear error.
std::map<AdFormat, std::vector<AdCreative>> LoadAdCreatives(const std::filesystem::path& file);

struct BuildSettings;
// The house inventory of a build: the settings' application id and five unit ids, and the
// creatives of "<dataDir>/ads/creatives.json" with their pictures under dataDir.
AdInventory HouseAdsInventory(const BuildSettings& settings, const std::filesystem::path& dataDir);

class AdsService {
 public:
  static AdsService& Instance();
  static constexpr double kLoadSeconds = 0.5;
  // A full-screen ad can be closed this long after it appears; a rewarded one plays its
  // countdown first and reports the reward when it reaches zero.
  static constexpr double kInterstitialCloseSeconds = 3;
  static constexpr double kAppOpenCloseSeconds = 2;
  static constexpr double kRewardedSeconds = 5;
  static constexpr double kRewardAmount = 1;

  void Configure(AdInventory inventory);
  const AdInventory& inventory() const { return inventory_; }

  std::shared_ptr<AdObject> Create(AdFormat format, const std::string& unitId);
  void Load(const std::shared_ptr<AdObject>& ad);
  bool IsLoaded(const std::shared_ptr<AdObject>& ad) const {
    return ad && ad->loaded && !ad->destroyed;
  }
  // Banners: visible (once loaded). Full-screen formats: on screen until Dismiss; showing one
  // that is not loaded reports failedToPresent and returns false.
  bool Show(const std::shared_ptr<AdObject>& ad);
  void Hide(const std::shared_ptr<AdObject>& ad);
  void Destroy(const std::shared_ptr<AdObject>& ad);
  // The player closes a full-screen ad. Refused (false) before it can be closed.
  bool Dismiss(const std::shared_ptr<AdObject>& ad);
  bool CanClose(const AdObject& ad) const;
  // Seconds until the ad on screen can be closed (or, for a rewarded one, until the reward).
  double SecondsLeft(const AdObject& ad) const;

  // The ad on screen, if any; the banner on screen, if any.
  std::shared_ptr<AdObject> Showing() const;
  std::shared_ptr<AdObject> VisibleBanner() const;

  // The SDK's executor: runs `action` on the main thread at the next Tick.
  void RunOnMainThread(std::function<void()> action);

  // Once a frame with the unscaled clock: finishes due loads, counts down, runs posted actions.
  void Tick(double now);
  double now() const { return now_; }
  // Forgets every ad and the inventory (tests).
  void Reset();

 private:
  void FinishLoad(AdObject& ad);

  AdInventory inventory_;
  bool warned_unconfigured_ = false;
  std::vector<std::shared_ptr<AdObject>> ads_;
  std::vector<std::function<void()>> posted_;
  std::map<AdFormat, size_t> rotation_;
  double now_ = 0;
};

}  // namespace estrada
