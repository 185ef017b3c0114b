/*
 * Runs each ad through a small state machine held in the flags of its AdObject and driven by a
 * clock that Tick alone advances. Load only notes a due time; a later Tick picks a creative and
 * reports the outcome, after which Show can put a full-screen ad up and Dismiss can take it down
 * once its wait is over. Showing and VisibleBanner search the shared list of ads, so the flags are
 * the single record of what is on screen. Game callbacks run from inside these methods, which
 * therefore update their state before calling out.
 */
#include "platform/services/ads_service.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/store/build_settings.h"
#include "platform/web/reachability.h"

namespace estrada {

namespace {

constexpr std::pair<const char*, AdFormat> kFormatKeys[] = {
    {"banner", AdFormat::Banner},
    {"interstitial", AdFormat::Interstitial},
    {"rewarded", AdFormat::Rewarded},
    {"app_open", AdFormat::AppOpen},
    {"rewarded_interstitial", AdFormat::RewardedInterstitial}};

// Tries the name as given, then with each extension. A name containing two dots in a row is
// refused, and the error_code overload makes a file system failure read as "not there" instead of
// throwing.
bool PictureExists(const std::filesystem::path& dir, const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  std::error_code ec;
  for (const char* ext : {"", ".png", ".jpg"})
    if (std::filesystem::is_regular_file(dir / (name + ext), ec)) return true;
  return false;
}

bool FullScreen(AdFormat f) { return f != AdFormat::Banner; }
bool RewardFormat(AdFormat f) {
  return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

}  // namespace

std::map<AdFormat, std::vector<AdCreative>> LoadAdCreatives(const std::filesystem::path& file) {
  std::map<AdFormat, std::vector<AdCreative>> out;
  std::ifstream in(file);
  if (!in) {
    Log::Warning("ads: no creatives file " + file.string());
    return out;
  }
  // With exceptions off, malformed text yields a discarded value, which is not an object either,
  // so the check below covers both cases.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) {
    Log::Error("ads: " + file.string() + " is not a JSON object; no creatives");
    return out;
  }
  for (const auto& [key, format] : kFormatKeys) {
    auto it = j.find(key);
    // A format skipped here gets no entry in the map, and FinishLoad then fails its loads with "no
    // creative for this format".
    if (it == j.end() || !it->is_array()) continue;
    for (const auto& c : *it) {
      if (!c.is_object() || !c.contains("picture") || !c["picture"].is_string()) {
        Log::Error(std::string("ads: a ") + key + " creative without a picture is left out");
        continue;
      }
      AdCreative cr;
      cr.picture = c["picture"].get<std::string>();
      if (c.contains("headline") && c["headline"].is_string()) cr.headline = c["headline"];
      if (c.contains("text") && c["text"].is_string()) cr.text = c["text"];
      out[format].push_back(std::move(cr));
    }
  }
  return out;
}

AdInventory HouseAdsInventory(const BuildSettings& s, const std::filesystem::path& dataDir) {
  AdInventory inv;
  inv.appId = s.ad_app_id;
  const std::pair<const std::string*, AdFormat> units[] = {
      {&s.ad_banner_id, AdFormat::Banner},
      {&s.ad_interstitial_id, AdFormat::Interstitial},
      {&s.ad_rewarded_id, AdFormat::Rewarded},
      {&s.ad_app_open_id, AdFormat::AppOpen},
      {&s.ad_rewarded_interstitial_id, AdFormat::RewardedInterstitial}};
  // Empty ids must stay out: configured() takes a non-empty map as a sign that units exist. If two
  // formats share an id, the later one in the list wins.
  for (const auto& [id, format] : units)
    if (!id->empty()) inv.units[*id] = format;
  inv.creatives = LoadAdCreatives(dataDir / "ads" / "creatives.json");
  inv.assetDir = dataDir;
  return inv;
}

AdsService& AdsService::Instance() {
  static AdsService service;
  return service;
}

void AdsService::Configure(AdInventory inventory) {
  inventory_ = std::move(inventory);
  // Lets a new inventory log its own warning once; ads and rotation positions carry over.
  warned_unconfigured_ = false;
}

std::shared_ptr<AdObject> AdsService::Create(AdFormat format, const std::string& unitId) {
  auto ad = std::make_shared<AdObject>();
  ad->format = format;
  ad->unitId = unitId;
  // Drop what the game let go of, so a long session does not accumulate ad objects. A load in
  // flight is kept: its completion callback is how the game comes to hold the ad.
  std::erase_if(ads_, [](const std::shared_ptr<AdObject>& a) {
    // A count of 1 means that only this list still holds the ad. One that is showing stays, or
    // Showing would lose it and it could not be closed.
    return a->destroyed || (a.use_count() == 1 && !a->showing && !a->loading);
  });
  ads_.push_back(ad);
  return ad;
}

// Loading again discards the earlier result and restarts the delay: called at clock 10.0, it
// completes at the first Tick at 10.5 or later.
void AdsService::Load(const std::shared_ptr<AdObject>& ad) {
  if (!ad || ad->destroyed) return;
  ad->loading = true;
  ad->loaded = false;
  ad->loadError.clear();
  ad->loadDue = now_ + kLoadSeconds;
}

void AdsService::FinishLoad(AdObject& ad) {
  ad.loading = false;
  std::string error;
  if (!inventory_.configured()) {
    if (!warned_unconfigured_) {
      Log::Warning("ads: no ads configured (no application id or ad unit ids); none are shown");
      warned_unconfigured_ = true;
    }
    error = "no ads configured";
  } else if (InternetReachability() == NetworkReachability::NotReachable) {
    error = "network error";
  } else {
    auto unit = inventory_.units.find(ad.unitId);
    // An id registered for another format fails just like an unknown one.
    if (unit == inventory_.units.end() || unit->second != ad.format) {
      error = "unknown ad unit '" + ad.unitId + "'";
    } else {
      auto list = inventory_.creatives.find(ad.format);
      if (list == inventory_.creatives.end() || list->second.empty()) {
        error = "no creative for this format";
      } else {
        // The position is shared by all ads of a format and moves on even if the picture proves
        // missing, so the next load tries the following creative. With three creatives, counts 0,
        // 1, 2, 3 pick 0, 1, 2, 0; the modulo also keeps the index in range if a new inventory has
        // a shorter list.
        size_t& next = rotation_[ad.format];
        const AdCreative& c = list->second[next % list->second.size()];
        ++next;
        if (!PictureExists(inventory_.assetDir, c.picture)) {
          error = "creative missing: " + c.picture;
        } else {
          ad.creative = c;
        }
      }
    }
  }
  ad.loadError = error;
  ad.loaded = error.empty();
  // Called last, when the flags and the creative are final, so the callback may show the ad at
  // once.
  if (ad.events.loaded) ad.events.loaded(error);
}

bool AdsService::Show(const std::shared_ptr<AdObject>& ad) {
  if (!ad || ad->destroyed) return false;
  if (ad->format == AdFormat::Banner) {
    // A banner may be shown before its load ends; the flag waits and the overlay checks loaded.
    ad->visible = true;
    return true;
  }
  if (!ad->loaded) {
    if (ad->events.failedToPresent) ad->events.failedToPresent("the ad is not loaded");
    return false;
  }
  if (Showing()) {
    if (ad->events.failedToPresent) ad->events.failedToPresent("another ad is on screen");
    return false;
  }
  ad->showing = true;
  ad->loaded = false;  // a full-screen ad is shown once
  ad->rewardGranted = false;
  ad->shownAt = now_;
  ++ad->timesShown;
  if (ad->events.presented) ad->events.presented();
  if (ad->events.impression) ad->events.impression();
  // House ads earn nothing; the event is still reported as an SDK reports it.
  if (ad->events.paid) ad->events.paid("BRL", 0);
  return true;
}

void AdsService::Hide(const std::shared_ptr<AdObject>& ad) {
  if (ad) ad->visible = false;
}

// Fires no dismissed event. The object stays in the list, passed over by the searches and by Tick,
// until the next Create removes it.
void AdsService::Destroy(const std::shared_ptr<AdObject>& ad) {
  if (!ad) return;
  ad->visible = false;
  ad->showing = false;
  ad->destroyed = true;
}

bool AdsService::CanClose(const AdObject& ad) const {
  return ad.showing && SecondsLeft(ad) <= 0;
}

double AdsService::SecondsLeft(const AdObject& ad) const {
  if (!ad.showing) return 0;
  double wait = RewardFormat(ad.format)         ? kRewardedSeconds
                : ad.format == AdFormat::AppOpen ? kAppOpenCloseSeconds
                                                 : kInterstitialCloseSeconds;
  // A rewarded ad shown at 10 has 2.7 seconds left at clock 12.3, and 0 from 15 onwards.
  return std::max(0.0, ad.shownAt + wait - now_);
}

bool AdsService::Dismiss(const std::shared_ptr<AdObject>& ad) {
  if (!ad || !ad->showing || !CanClose(*ad)) return false;
  // Cleared before the event so that the callback can show another ad without being refused.
  ad->showing = false;
  if (ad->events.dismissed) ad->events.dismissed();
  return true;
}

std::shared_ptr<AdObject> AdsService::Showing() const {
  for (auto& a : ads_)
    if (a->showing && !a->destroyed) return a;
  return nullptr;
}

std::shared_ptr<AdObject> AdsService::VisibleBanner() const {
  for (auto& a : ads_)
    if (a->format == AdFormat::Banner && a->visible && !a->destroyed) return a;
  return nullptr;
}

void AdsService::RunOnMainThread(std::function<void()> action) {
  // An empty function is dropped here because calling it in Tick would throw.
  if (action) posted_.push_back(std::move(action));
}

void AdsService::Tick(double now) {
  now_ = now;
  // Callbacks may create ads: walk a copy.
  std::vector<std::shared_ptr<AdObject>> ads = ads_;
  for (auto& a : ads) {
    if (a->destroyed) continue;
    if (a->loading && now >= a->loadDue) FinishLoad(*a);
    if (a->showing && FullScreen(a->format) && RewardFormat(a->format) && !a->rewardGranted &&
        SecondsLeft(*a) <= 0) {
      // Set before the callback so that the reward is reported once per showing; Show clears it
      // again.
      a->rewardGranted = true;
      if (a->events.rewarded) a->events.rewarded(kRewardAmount);
    }
  }
  std::vector<std::function<void()>> posted;
  // Swapping first keeps the loop valid if an action posts another one, which then waits for the
  // next Tick.
  posted.swap(posted_);
  for (auto& action : posted) action();
}

void AdsService::Reset() {
  ads_.clear();
  posted_.clear();
  rotation_.clear();
  inventory_ = {};
  warned_unconfigured_ = false;
  now_ = 0;
}

}  // namespace estrada
